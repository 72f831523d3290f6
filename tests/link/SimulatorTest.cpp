#include "LinkFixture.h"

#include <qcoro/qcorotask.h>

#include <QDir>
#include <QProcess>

using namespace tarvelo;
using namespace tarvelo::test;

// The simulated instrument is what every instrument test stands on: its stored records and its
// overlong line must come out as the instrument's forms.
class SimulatorTest : public LinkFixture {};

TEST_F(SimulatorTest, StoredRecordsFromAFileComeOutAsCountHeadersAndDataLines)
{
    const QString records = env.path(QStringLiteral("records.txt"));
    WriteAll(records,
             "# two records\n"
             "0012 2025/05/17 13:45:00 120 90 1.2\n"
             "2024/02/29 23:59:59 2\n"
             "|9:05:30;0001234;000.052\n"
             "|23:59:59;0000041;000.050;1.2\n");
    ASSERT_NO_FATAL_FAILURE(
        startInstrument({QStringLiteral("--records"), records, QStringLiteral("--long-line"), QStringLiteral("2")}));
    ASSERT_NO_FATAL_FAILURE(openLink());

    QByteArray read;
    ASSERT_EQ(QCoro::waitFor(link.SendCommand('H', {}, &read)), InstrumentLink::Exchange::Acknowledged);
    EXPECT_EQ(read, "AH\r\n0002\r\n");

    ASSERT_EQ(QCoro::waitFor(link.SendCommand('B', {})), InstrumentLink::Exchange::Acknowledged);
    EXPECT_EQ(readAtLeast(2 * 42),
              "0012 2025/05/17 13:45:00 00120       1.2\r\n"
              "0002 2024/02/29 23:59:59 00002       1.2\r\n");

    ASSERT_EQ(QCoro::waitFor(link.SendCommand('J', "00002")), InstrumentLink::Exchange::Acknowledged);
    const QByteArray lines = readAtLeast(25 + 152);
    EXPECT_TRUE(lines.startsWith("9:05:30;0001234;000.052\r\n23:59:59;0000041;000.050;1.2;0;0")) << lines.toStdString();
    EXPECT_EQ(lines.size(), 25 + 152) << "the second line is drawn out to 150 characters and its CR LF";
}

TEST_F(SimulatorTest, ADamagedRecordsFileStopsTheStartWithTheLineNamed)
{
    const QString records = env.path(QStringLiteral("records.txt"));
    WriteAll(records, "2025/05/17 13:45:00 many\n");
    // Started directly because startInstrument asserts that the simulator is ready, and here it
    // must not be.
    sim::SimulatorProcess simulator({QStringLiteral("--records"), records});
    EXPECT_FALSE(simulator.ready());
    EXPECT_TRUE(simulator.failure().contains(QStringLiteral("records.txt:1: not a record")))
        << simulator.failure().toStdString();
}

// tarvelo-sim answers its command line as the tarvelo command does: --help and --version, and a
// mistake named with the usage line and exit code 2, before any device is made (a simulator that
// started would run until it is killed).
TEST(SimulatorCommandLine, AnswersHelpAndVersionAndRefusesAMistake)
{
    const struct {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;  // texts each stream holds
    } cases[] = {
        {{"--help"}, 0, "--records <FILE>", ""},
        {{"--version"}, 0, "tarvelo-sim " TARVELO_VERSION, ""},
        {{"--bogus"}, 2, "", "Unknown option 'bogus'.\nUsage: tarvelo-sim [options]"},
        {{"--time-scale"}, 2, "", "Missing value after '--time-scale'."},
        {{"stray"}, 2, "", "tarvelo-sim: stray: takes no file\nUsage: tarvelo-sim [options]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess simulator;
        simulator.start(QDir(qEnvironmentVariable("TARVELO_BUILD_DIR")).filePath("tarvelo-sim"), c.arguments);
        ASSERT_TRUE(simulator.waitForFinished(30000));
        EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(simulator.exitCode(), c.exitCode);
        const QByteArray out = simulator.readAllStandardOutput();
        const QByteArray err = simulator.readAllStandardError();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    }
}
