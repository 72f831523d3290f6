#include "FrmMenuFixture.h"

#include "platform/SingleInstanceLock.h"
#include "files/SettingsFile.h"
#include "link/InstrumentLink.h"
#include "link/RS232C.h"
#include "measure/RecoveryFile.h"
#include "platform/SerialPort.h"
#include "platform/TerminationSignals.h"
#include "support/InstrumentPort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::WaitFor;

// A measurement of two samples that was never saved, as the recovery file keeps it.
const QByteArray kUnsavedMeasurement =
    "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\nStart,2025-05-16T23:59:58\r\n"
    "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
    "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";
const QByteArray kOfferLogged = "message box: The previous measurement was not saved.";

// build/tarvelo itself in debug mode in a private application folder, with a measurement left
// unsaved by an earlier run: it shows the main window and asks whether to save that measurement,
// and the end of the session arrives while nobody answers.
class SessionEndProcessTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        test::WriteAll(appDir.filePath(QStringLiteral("Language.dat")), "Language = 1\r\n");
        test::WriteAll(
            appDir.filePath(QStringLiteral("Tarvelo.ini")),
            "[Tarvelo Software Version]\r\nTarvelo_Ver.2020\r\n\r\n[Computer Setting]\r\nProgMode= False\r\n");
        test::WriteAll(recoveryPath(), kUnsavedMeasurement);
    }

    QString recoveryPath() const { return RecoveryFile::PathIn(appDir.path()); }

    // Starts the program and waits until it asks about the unsaved measurement.
    bool startAndWaitForTheQuestion(QProcess& program) { return startAndWaitFor(program, kOfferLogged); }

    // Starts the program with the arguments and waits until it logs the message box.
    bool startAndWaitFor(QProcess& program, const QByteArray& logged, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVELO_APP_DIR"), appDir.path());
        // The per-user lock of this run only, not the one of a copy the developer has open.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvelo.ui.info=true"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath(QStringLiteral("tarvelo")), arguments);
        if (!program.waitForStarted()) return false;
        const QDeadlineTimer deadline(30000);
        while (!output.contains(logged)) {
            if (deadline.hasExpired() || !program.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return false;
            output += program.readAll();
        }
        return true;
    }

    bool endsNormally(QProcess& program)
    {
        const bool ended = program.waitForFinished(30000);
        output += program.readAll();
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir appDir;
    QTemporaryDir runtimeDir;
    QByteArray output;
};

TEST_P(SessionEndProcessTest, WritesTheSettingsKeepsTheMeasurementAndLetsTheNextStartIn)
{
    QProcess program;
    ASSERT_TRUE(startAndWaitForTheQuestion(program)) << output.toStdString();
    // The command handed itself over to the program with the windows: the signal sent to the process
    // the caller started reaches that program.
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(program.processId())).canonicalFilePath();
    EXPECT_EQ(
        running,
        QFileInfo(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath("tarvelo-desktop")).canonicalFilePath());
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    ASSERT_TRUE(endsNormally(program)) << output.toStdString();

    const QByteArray settings = test::ReadAll(appDir.filePath(QStringLiteral("Tarvelo.ini")));
    EXPECT_TRUE(settings.contains("ProgMode= False\r\n")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("\r\nAlarmSTELFlg=")) << "the whole settings file was written, to its last line";
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement) << "nobody answered: the measurement stays";
    EXPECT_FALSE(QFile::exists(SingleInstanceLock::FolderPath(appDir.path())));
    EXPECT_EQ(QDir(runtimeDir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList());

    // The next start is let in and asks about the same measurement again.
    output.clear();
    QProcess next;
    ASSERT_TRUE(startAndWaitForTheQuestion(next)) << output.toStdString();
    next.terminate();
    EXPECT_TRUE(endsNormally(next)) << output.toStdString();
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement);
}

// A file given on the command line is opened while the program starts; the end of the session can
// come while its message is shown, before the program has reached its event loop.
TEST_P(SessionEndProcessTest, EndsWhileTheFileOfItsCommandLineCannotBeOpened)
{
    const QString damaged = appDir.filePath(QStringLiteral("damaged.csv"));
    test::WriteAll(damaged, "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\nData,1\r\n");
    QProcess program;
    ASSERT_TRUE(startAndWaitFor(program, "message box: Data File can not load.", {damaged})) << output.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    ASSERT_TRUE(endsNormally(program)) << output.toStdString();
    EXPECT_FALSE(QFile::exists(SingleInstanceLock::FolderPath(appDir.path())));
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndProcessTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup"); });

// The main window with a run-mode measurement on the simulated instrument when the system ends.
class SessionEndTest : public test::FrmMenuFixture {
protected:
    std::unique_ptr<test::SimulatorOnPort> instrument;
};

TEST_F(SessionEndTest, ARunningMeasurementLetsGoOfThePortWithoutAQuestion)
{
    instrument = std::make_unique<test::SimulatorOnPort>(
        env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                               QStringLiteral("constant:0.2")});
    ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
    env.state.MeasureNumber = 1000;
    window->measurement().setTimeBaseForTesting(100);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, window.get(), &FrmMenu::EndSession);
    int shutDowns = 0;
    QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });

    window->measurement().start();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().counters().CompletedSamples >= 2; }, 20000));
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return shutDowns == 1; }, 10000));

    EXPECT_EQ(env.messages.pending(), 0) << "nobody is asked";
    EXPECT_FALSE(window->link().port().PortOpen());
    EXPECT_TRUE(ProbePort(QStringLiteral("COM1"))) << "the port is free";
    EXPECT_TRUE(QFile::exists(SettingsPath(env.state)));
    const RecoveryFile::ReadResult kept = RecoveryFile(RecoveryFile::PathIn(env.state.AppPath)).read();
    ASSERT_EQ(kept.status, RecoveryFile::Status::Recovered);
    EXPECT_GE(kept.measurement->table.DataCount, 2);
}

}  // namespace
}  // namespace tarvelo
