/*
 * Ends the program from outside, by SIGTERM, SIGHUP or the session's own end call, and checks what
 * is left on disk, in the state and on the port. The process tests start the built binary, follow
 * its output until a message box is logged, then signal it by process id. The dialog tests run
 * start-up inside the test process, make one unconfirmed edit and raise the signal on themselves.
 * The last test does the same during a measurement on the simulated instrument. The signal goes
 * out only once the state under test is known to be reached; sent earlier, it would test start-up
 * instead.
 */
#include "FrmMenuFixture.h"

#include "app/StartUp.h"
#include "files/DefaultData.h"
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
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::WaitFor;

// A measurement of two samples that was never saved, as the recovery file keeps it.
const QByteArray kUnsavedMeasurement =
    "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\nStart,2025-05-16T23:59:58\r\n"
    "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
    "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";
// Searched for as a substring of the program's output, so it must match the logged wording
// exactly; a changed text shows up as a failed wait, not as a mismatch.
const QByteArray kOfferLogged = "message box: The previous measurement was not saved.";

// build/tarvelo itself in debug mode in a private application folder, with a measurement left
// unsaved by an earlier run: it shows the main window and asks whether to save that measurement,
// and the end of the session arrives while nobody answers.
class SessionEndProcessTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        test::WriteAll(appDir.filePath(QStringLiteral("Language.dat")), "Language = 1\r\n");
        // A version heading and one setting only. AlarmSTELFlg is absent here, so finding it after
        // the run proves that the file was written anew and in full.
        test::WriteAll(
            appDir.filePath(QStringLiteral("Tarvelo.ini")),
            "[Tarvelo Software Version]\r\nTarvelo_Ver.2020\r\n\r\n[Computer Setting]\r\nProgMode= False\r\n");
        test::WriteAll(recoveryPath(), kUnsavedMeasurement);
    }

    // Takes the file name from the program's own class, so that the test plants and checks the
    // very file the program looks for.
    QString recoveryPath() const { return RecoveryFile::PathIn(appDir.path()); }

    // Starts the program and waits until it asks about the unsaved measurement.
    bool startAndWaitForTheQuestion(QProcess& program) { return startAndWaitFor(program, kOfferLogged); }

    // Starts the program with the arguments and waits until it logs the message box.
    bool startAndWaitFor(QProcess& program, const QByteArray& logged, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Goes into the child's environment only; the test process keeps its own, so cases do not
        // affect one another.
        environment.insert(QStringLiteral("TARVELO_APP_DIR"), appDir.path());
        // The per-user lock of this run only, not the one of a copy the developer has open.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        // Lets the program run with its windows on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The wait can match only what is printed, so the info messages of this category are
        // switched on whatever the default is.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvelo.ui.info=true"));
        program.setProcessEnvironment(environment);
        // Qt logs to standard error by default while readAll() below reads standard output;
        // merged, the log lines arrive there too.
        program.setProcessChannelMode(QProcess::MergedChannels);
        // TARVELO_BUILD_DIR has to be set in the environment of the test run, as the program's
        // path is built from it.
        program.start(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath(QStringLiteral("tarvelo")), arguments);
        if (!program.waitForStarted()) return false;
        // One deadline for the whole wait, not one for each read: after 12 s of other output, 18 s
        // are left.
        const QDeadlineTimer deadline(30000);
        // Searches all the output so far and not just the latest piece, so a message split over
        // two reads is still found.
        while (!output.contains(logged)) {
            // waitForReadyRead() also returns false when the program exits, so an early end fails
            // here at once instead of using up the 30 s.
            if (deadline.hasExpired() || !program.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return false;
            output += program.readAll();
        }
        return true;
    }

    // Tells a handled signal from an unhandled one: a process killed by the signal's default
    // action reports CrashExit, so only a program that caught it and returned 0 passes. The rest
    // of the output is collected first, for the failure message.
    bool endsNormally(QProcess& program)
    {
        const bool ended = program.waitForFinished(30000);
        output += program.readAll();
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    // The folders outlive the QProcess, which is local to each test body, so they are removed only
    // after the program is gone.
    QTemporaryDir appDir;
    QTemporaryDir runtimeDir;
    // Grows over the whole test. Before a second program is started it must be emptied, or the
    // first one's question would meet the wait at once.
    QByteArray output;
};

TEST_P(SessionEndProcessTest, WritesTheSettingsKeepsTheMeasurementAndLetsTheNextStartIn)
{
    QProcess program;
    ASSERT_TRUE(startAndWaitForTheQuestion(program)) << output.toStdString();
    // Sent with kill() because terminate() can send only SIGTERM, and the parameter may be SIGHUP.
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    ASSERT_TRUE(endsNormally(program)) << output.toStdString();

    const QByteArray settings = test::ReadAll(appDir.filePath(QStringLiteral("Tarvelo.ini")));
    EXPECT_TRUE(settings.contains("ProgMode= False\r\n")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("\r\nAlarmSTELFlg=")) << "the whole settings file was written, to its last line";
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement) << "nobody answered: the measurement stays";
    // A running copy can leave its mark in two places, the folder that belongs to the application
    // folder and the lock files in the runtime folder; both must be clear.
    EXPECT_FALSE(QFile::exists(SingleInstanceLock::FolderPath(appDir.path())));
    EXPECT_EQ(QDir(runtimeDir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList());

    // The next start is let in and asks about the same measurement again.
    output.clear();
    QProcess next;
    ASSERT_TRUE(startAndWaitForTheQuestion(next)) << output.toStdString();
    // SIGTERM in either case: this second run is only there to show that the program starts and
    // asks again.
    next.terminate();
    EXPECT_TRUE(endsNormally(next)) << output.toStdString();
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement);
}

// A file given on the command line is opened while the program starts; the end of the session can
// come while its message is shown, before the program has reached its event loop.
TEST_P(SessionEndProcessTest, EndsWhileTheFileOfItsCommandLineCannotBeOpened)
{
    const QString damaged = appDir.filePath(QStringLiteral("damaged.csv"));
    // Stops after three lines. The test relies on the program refusing the file with a message
    // box, which is what holds start-up at the point to be tested.
    test::WriteAll(damaged, "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\nData,1\r\n");
    QProcess program;
    ASSERT_TRUE(startAndWaitFor(program, "message box: Data File can not load.", {damaged})) << output.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    ASSERT_TRUE(endsNormally(program)) << output.toStdString();
    EXPECT_FALSE(QFile::exists(SingleInstanceLock::FolderPath(appDir.path())));
    // SetUp() left an unsaved measurement here as well, and an end this early must not use it up.
    EXPECT_EQ(test::ReadAll(recoveryPath()), kUnsavedMeasurement);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndProcessTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup"); });

// A settings dialog open over the main window with an edit nobody confirmed, when the session ends.
struct DialogEdit {
    const char* name;
    // Object names, of the action that opens the dialog and, below, of the dialog's top-level
    // window.
    const char* menuItem;
    const char* dialog;
    // Works the controls as a user would and leaves the dialog open. The value must differ from
    // the default, since edited() has to turn false again after the cancel.
    std::function<void(QWidget& dialog)> edit;
    std::function<bool(const ApplicationState&)> edited;  // the edit is in the state while the dialog is open
};

// The order counts: SessionEndName() uses the value as an index into its table of names. A new end
// needs an entry there and a case in the test's switch.
enum class End { Sigterm, Sighup, SessionManager };

struct SessionEndCase {
    DialogEdit dialog;
    End end;
};

// GoogleTest finds this by argument-dependent lookup and would print the raw bytes without it. The
// options ended by the session manager print as "Option 2".
void PrintTo(const SessionEndCase& c, std::ostream* os)
{
    *os << c.dialog.name << " " << static_cast<int>(c.end);
}

template <typename T>
T* Control(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    // ASSERT_NE cannot be used in a function that returns a value; the name is reported here,
    // before the caller gets the pointer.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

const DialogEdit kDialogEdits[] = {
    {"MeasureSetting", "MenuMeasureSetting", "FrmMeasureSetting",
     [](QWidget& d) {
         QLineEdit* number = Control<QLineEdit>(d, "Text1");
         // The typed keys replace the selection; without it 250 would be added to the number
         // already in the field.
         number->selectAll();
         QTest::keyClicks(number, QStringLiteral("250"));
     },
     [](const ApplicationState& s) { return s.MeasureNumber == 250; }},
    {"GraphSettingEverySeriesCleared", "MenuGraphSetting", "FrmGraphSetting",
     [](QWidget& d) {
         for (int box = 1; box <= 6; ++box) {
             QCheckBox* series = Control<QCheckBox>(d, qPrintable(QStringLiteral("Check%1").arg(box)));
             // click() toggles, so a box that is already clear must be left alone or it would be
             // ticked.
             if (series->isChecked()) series->click();
         }
     },
     [](const ApplicationState& s) {
         return s.RelativeCFlg == kFalse && s.RelativeIntegratedFlg == kFalse && s.MassCFlg == kFalse &&
                s.MassIntegratedFlg == kFalse && s.MassTWAFlg == kFalse && s.MassSTELFlg == kFalse;
     }},
    {"CommunicationSetting", "MenuRS232C", "FrmRS232CSetting",
     [](QWidget& d) {
         QComboBox* dataBits = Control<QComboBox>(d, "Combo4");
         // findText() gives -1 when there is no such entry, which clears the choice; the check
         // that the edit reached the state then reports it.
         dataBits->setCurrentIndex(dataBits->findText(QStringLiteral("7")));
     },
     [](const ApplicationState& s) { return s.RsDataBit == QLatin1String("7"); }},
    {"Option", "MenuOption", "FrmOption",
     [](QWidget& d) {
         QLineEdit* folder = Control<QLineEdit>(d, "Text1");
         folder->selectAll();
         QTest::keyClicks(folder, QStringLiteral("/elsewhere"));
     },
     [](const ApplicationState& s) { return s.DefaultFolder == QLatin1String("/elsewhere"); }},
};

// Crosses each dialog with each end, 4 x 3 = 12 cases, starting with MeasureSetting under Sigterm,
// Sighup and SessionManager.
std::vector<SessionEndCase> AllSessionEnds()
{
    std::vector<SessionEndCase> cases;
    for (const DialogEdit& dialog : kDialogEdits)
        for (End end : {End::Sigterm, End::Sighup, End::SessionManager}) cases.push_back({dialog, end});
    return cases;
}

// The program as start-up runs it, in a private application folder whose Tarvelo.ini holds the
// defaults.
class SessionEndDialogTest : public ::testing::TestWithParam<SessionEndCase> {
protected:
    void SetUp() override
    {
        test::WriteAll(env.path(QStringLiteral("Language.dat")), "Language = 1\r\n");
        // A state of its own, so that env.state stays as it was and start-up has to get the
        // settings from the file. It shares the AppPath, which puts the file where start-up looks.
        ApplicationState defaults;
        defaults.AppPath = env.state.AppPath;
        SetAllDefaults(defaults, env.platform);
        ASSERT_TRUE(SaveSettings(defaults));
        // Taken before start-up, so a write at any later moment that changes a byte is noticed.
        settingsBefore = test::ReadAll(SettingsPath(env.state));
        // Set for the length of StartUp() only; it is this process's own environment, which later
        // tests and child processes would otherwise inherit.
        qputenv("TARVELO_APP_DIR", env.dir.path().toLocal8Bit());
        session = StartUp(env.state, env.platform, {lockDir.filePath(QStringLiteral("Tarvelo.lock")), {}});
        qunsetenv("TARVELO_APP_DIR");
        ASSERT_TRUE(session && session->mainWindow());
    }

    test::TestEnvironment env;
    // Keeps the lock apart from that of a copy in use on the same machine.
    const QTemporaryDir lockDir;
    QByteArray settingsBefore;
    // Declared last and so destroyed first, while the state and platform it was started with still
    // exist.
    std::unique_ptr<TarveloSession> session;
};

// The order shows in the file: had the settings been written before the dialog was cancelled, they
// would hold the edit, 250 for instance, and differ from settingsBefore.
TEST_P(SessionEndDialogTest, CancelsTheOpenDialogBeforeTheSettingsAreWritten)
{
    const SessionEndCase& c = GetParam();
    FrmMenu& window = *session->mainWindow();
    // Has to return with the dialog still open, because the steps below work on it from outside.
    window.findChild<QAction*>(QLatin1String(c.dialog.menuItem))->trigger();
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(c.dialog.dialog) && top->isVisible()) dialog = top;
    ASSERT_NE(dialog, nullptr);
    // The communication settings say so when this machine has no serial port at the moment.
    for (const QString& told : env.messages.takeTexts())
        EXPECT_EQ(told, QStringLiteral("RS232C Port is not found.")) << "nothing else is told on opening";
    c.dialog.edit(*dialog);
    // Without this the later checks would also pass for a dialog whose edit never touched the
    // state.
    ASSERT_TRUE(c.dialog.edited(env.state)) << "the edit reached the state";

    switch (c.end) {
        case End::Sigterm:
            // The default action would end the whole test run, so this depends on StartUp() having
            // put the signal handling in place.
            ASSERT_EQ(::raise(SIGTERM), 0);
            break;
        case End::Sighup:
            ASSERT_EQ(::raise(SIGHUP), 0);
            break;
        case End::SessionManager:
            session->endSession();  // what the session manager's commit request runs
            break;
    }
    ASSERT_TRUE(WaitFor([&] { return session->hasEnded(); }));
    EXPECT_FALSE(c.dialog.edited(env.state));
    EXPECT_EQ(test::ReadAll(SettingsPath(env.state)), settingsBefore) << "nothing unconfirmed was written";
    // The messages told on opening were taken out above, so zero here means that the end itself
    // asked and told nothing.
    EXPECT_EQ(env.messages.pending(), 0);
}

// Gives names such as OptionSighup. GoogleTest wants them unique and free of spaces and
// punctuation.
std::string SessionEndName(const ::testing::TestParamInfo<SessionEndCase>& info)
{
    static const char* const kEnds[] = {"Sigterm", "Sighup", "SessionManager"};
    return std::string(info.param.dialog.name) + kEnds[static_cast<int>(info.param.end)];
}

INSTANTIATE_TEST_SUITE_P(DialogsAndEnds, SessionEndDialogTest, ::testing::ValuesIn(AllSessionEnds()), SessionEndName);

// The main window with a run-mode measurement on the simulated instrument when the system ends.
class SessionEndTest : public test::FrmMenuFixture {
protected:
    std::unique_ptr<test::SimulatorOnPort> instrument;
};

TEST_F(SessionEndTest, ARunningMeasurementLetsGoOfThePortWithoutAQuestion)
{
    // Takes env.state, so it is created in the test body, after the fixture's SetUp() has run, and
    // before the measurement starts.
    instrument = std::make_unique<test::SimulatorOnPort>(
        env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                               QStringLiteral("constant:0.2")});
    ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
    // Far more samples than the two waited for, so the measurement is still running when the
    // signal comes.
    env.state.MeasureNumber = 1000;
    window->measurement().setTimeBaseForTesting(100);
    // No StartUp() runs in this test, so the signal is wired to the window by hand; both
    // connections must exist before raise().
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, window.get(), &FrmMenu::EndSession);
    int shutDowns = 0;
    QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });

    window->measurement().start();
    // Two finished samples make sure that the recovery file has something to show at the end.
    ASSERT_TRUE(WaitFor([this] { return window->measurement().counters().CompletedSamples >= 2; }, 20000));
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return shutDowns == 1; }, 10000));

    EXPECT_EQ(env.messages.pending(), 0) << "nobody is asked";
    EXPECT_FALSE(window->link().port().PortOpen());
    // Asks from outside the window's own port object, which could report closed while the port was
    // still held.
    EXPECT_TRUE(ProbePort(QStringLiteral("COM1"))) << "the port is free";
    EXPECT_TRUE(QFile::exists(SettingsPath(env.state)));
    const RecoveryFile::ReadResult kept = RecoveryFile(RecoveryFile::PathIn(env.state.AppPath)).read();
    ASSERT_EQ(kept.status, RecoveryFile::Status::Recovered);
    // At least two, not exactly two: more samples can finish between the wait and the signal.
    EXPECT_GE(kept.measurement->table.DataCount, 2);
}

}  // namespace
}  // namespace tarvelo
