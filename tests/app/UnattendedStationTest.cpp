/*
 * Checks a station that runs with nobody at it: how it names its files, how it saves a measurement
 * left by a crash and how it goes on after the line to the instrument is lost. The crash is played
 * through StartUp() with the measure option, the lost line with an UnattendedStation put directly
 * on the fixture's window and a simulator on its port. Both look for the saved CSV file first and
 * for a new measurement after it, and expect no message box.
 */
#include "session/UnattendedStation.h"

#include "FrmMenuFixture.h"
#include "app/StartUp.h"
#include "support/InstrumentPort.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using State = LiveMeasurement::State;
using test::WaitFor;

// Two samples on either side of midnight under one date, that of the start. The integrated columns
// add up: 3 + 4 = 7 and 0.3 + 0.1 = 0.4.
const QByteArray kTwoSamples =
    "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\nStart,2025-05-16T23:59:58\r\n"
    "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
    "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";
// The same samples as a data file: the rows are unchanged, the number of samples and the column
// titles are added, the start time is gone, and the K factor is a thousandth of the one in the
// recovery file, 1.2 becoming 0.0012.
const QByteArray kSavedTwoSamples =
    "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\nData,2\r\nK Factor,0.0012\r\n"
    "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),Mass Concentration(TWA)([mg/m3]),"
    "Mass Concentration(STEL)([mg/m3]),Relative Concentration(Integrated Value[CPM]),"
    "Mass Concentration(Integrated Value[mg/m3])\r\n"
    "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
    "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";

// Looks in subfolders too. The order of the result is not defined, so a caller has to make sure of
// a single file before it reads the first.
QStringList CsvFilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

TEST(UnattendedStation, SavedNamesAreDatedAndNeverOverwriteAFile)
{
    QTemporaryDir folder;
    const QDateTime stamp(QDate(2027, 1, 4), QTime(9, 30, 15));
    const QString first = UnattendedDataPath(folder.path(), stamp, false);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Tarvelo_20270104_093015.csv"));
    // A taken name gets a number, from 2 on; the recovered name differs and is still free, so it
    // gets none.
    test::WriteAll(first, "taken");
    EXPECT_EQ(QFileInfo(UnattendedDataPath(folder.path(), stamp, false)).fileName(),
              QStringLiteral("Tarvelo_20270104_093015-2.csv"));
    EXPECT_EQ(QFileInfo(UnattendedDataPath(folder.path(), stamp, true)).fileName(),
              QStringLiteral("Tarvelo_20270104_093015_recovered.csv"));
}

// After a crash a station started with --measure saves what the crash left, without a question,
// says so in the status bar and measures.
TEST(UnattendedStation, AStartAfterACrashSavesTheRecoveredMeasurementByItselfAndMeasures)
{
    test::TestEnvironment env;
    qputenv("TARVELO_APP_DIR", env.dir.path().toLocal8Bit());
    // The default data folder is the home folder: the test's own.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", env.dir.path().toLocal8Bit());
    test::WriteAll(env.path(QStringLiteral("Language.dat")), "Language = 1\r\n");
    test::WriteAll(env.path(QStringLiteral("Tarvelo.recovery")), kTwoSamples);
    const QTemporaryDir locks;
    StartUpOptions options;
    options.lockPath = locks.filePath(QStringLiteral("Tarvelo.lock"));
    options.measure = true;
    const auto session = StartUp(env.state, env.platform, options);
    // Put back before the first assertion, which could leave the test early and hand the changed
    // variables to the tests after it.
    qunsetenv("TARVELO_APP_DIR");
    qputenv("HOME", home);
    ASSERT_TRUE(session);
    ASSERT_NE(session->unattended(), nullptr);
    ASSERT_TRUE(env.state.DefaultFolder.startsWith(env.dir.path())) << env.state.DefaultFolder.toStdString();
    env.state.ProgMode = kFalse;  // no instrument here: the simulated samples of debug mode
    ASSERT_TRUE(WaitFor([&] { return !CsvFilesUnder(env.dir.path()).isEmpty(); }));
    const QStringList saved = CsvFilesUnder(env.dir.path());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].endsWith(QStringLiteral("_recovered.csv"))) << saved[0].toStdString();
    EXPECT_EQ(test::ReadAll(saved[0]), kSavedTwoSamples);
    EXPECT_FALSE(QFile::exists(env.path(QStringLiteral("Tarvelo.recovery"))));
    EXPECT_TRUE(session->mainWindow()->statusBar()->currentMessage().contains(QStringLiteral("was saved as")));
    EXPECT_EQ(env.messages.pending(), 0) << "no question stood in the way";
    EXPECT_TRUE(WaitFor([&] { return session->mainWindow()->measurement().running(); }));
    session->mainWindow()->measurement().abandon();
}

// The instrument's line goes and comes back: the station saves what it had, tries the port and
// measures again by itself, with no message box waiting for anyone.
class UnattendedRunTest : public test::FrmMenuFixture {
public:
    // An assertion in here leaves this method only, so the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void startInstrument()
    {
        instrument = std::make_unique<test::SimulatorOnPort>(
            env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1")});
        ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
    }

    std::unique_ptr<test::SimulatorOnPort> instrument;
};

TEST_F(UnattendedRunTest, AfterALostLineItMeasuresAgainOnceTheInstrumentIsBack)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    window->measurement().setTimeBaseForTesting(100);
    env.state.MeasureNumber = 1000;
    UnattendedStation station(env.state, env.platform, window->measurement());
    station.setRetryForTesting(100);
    station.begin();
    ASSERT_TRUE(WaitFor([&] { return env.state.Table.DataCount >= 2; }, 30000));

    // Destroying the simulator is what cuts the line.
    instrument.reset();
    ASSERT_TRUE(WaitFor([&] { return station.retrying(); }, 30000));
    EXPECT_EQ(window->measurement().endReason(), MeasurementEnd::LinkLost);
    const QStringList saved = CsvFilesUnder(env.state.DefaultFolder);
    ASSERT_EQ(saved.size(), 1) << "what was measured is saved before anything else";
    EXPECT_EQ(env.messages.pending(), 0) << "no message box waits for someone who is not there";

    ASSERT_NO_FATAL_FAILURE(startInstrument());
    // The state is awaited before the count, since DataCount alone would prove nothing if the
    // first run's samples were still in the table.
    ASSERT_TRUE(WaitFor([&] { return window->measurement().state() == State::Measuring; }, 30000));
    ASSERT_TRUE(WaitFor([&] { return env.state.Table.DataCount >= 2; }, 30000));
    EXPECT_FALSE(station.retrying());
    window->measurement().stop();
    // Measuring may go on for a while after stop(), so the test waits for its end before the
    // station and the window are destroyed.
    ASSERT_TRUE(WaitFor([&] { return window->measurement().state() == State::Idle; }, 30000));
}

}  // namespace
}  // namespace tarvelo
