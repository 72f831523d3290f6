/*
 * Runs whole measurements through the event loop, from the checks before a start to the state left
 * after the end. One group takes simulated samples with a fixed random source and a clock the test
 * sets; the other plays an instrument's bytes over a pseudo-terminal that stands in for COM1.
 * Completed samples arrive by signal and are compared with the table and the counters, whose rows
 * begin at 1. start() returns while the measurement runs on, so the tests wait for the finished
 * signal or the idle state before they read results.
 */
#include "measure/LiveMeasurement.h"

#include "LiveMeasurementScriptedLine.h"
#include "i18n/StringTable.h"
#include "link/InstrumentLink.h"
#include "measure/RandomSource.h"
#include "platform/SerialPort.h"
#include "support/DataFileTexts.h"
#include "support/QtPrinters.h"
#include "support/InstrumentPort.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::ScriptedLine;
using State = LiveMeasurement::State;

const QString& kLinkError = test::kLinkErrorText;

// A constant draw makes the simulated records the same in each run, so the tests can compare exact
// texts and masses.
class HalfwayRandom final : public RandomSource {
public:
    double next() override { return 0.5; }
};

// A record as the instrument sends it: 30 characters with its CR LF.
QByteArray Record(int second, double mass = 0.052)
{
    // Zero padding keeps the length constant: second 5 and mass 0.052 give
    // "14:05:05;0001234;000.052;1.2" and CR LF. The stream cases rely on these 30 characters when
    // they cut a record short.
    return QStringLiteral("14:05:%1;0001234;%2;1.2\r\n")
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(mass, 7, 'f', 3, QLatin1Char('0'))
        .toLatin1();
}

// The longest a failing line takes to end its measurement, with room for a slow build.
constexpr int kLineFailureMs = 60000;

// Runs the event loop until the condition holds. The timers, port and signals under test need that
// loop, so a plain sleep would stop the measurement as well. The last call lets a condition count
// that came true just as the time ran out.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

// A measurement in debug mode with the samples it completes, idle and ready to start.
class LiveMeasurementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationState& s = env.state;
        s.ProgMode = kFalse;
        s.MeasureNumber = 5;
        s.MeasureTime_Minute = 1;
        // 10 is the top of the accepted range and far above the simulated mass of 1.0. The three
        // values are equal, which the order check allows.
        s.TWA_Alarm = s.STEL_Alarm = s.C_Alarm = 10;
        s.MassCFlg = s.MassTWAFlg = s.MassSTELFlg = s.MassIntegratedFlg = kTrue;
        s.RsPort = QStringLiteral("COM1");
        s.RsSpeed = QStringLiteral("38400");
        s.RsParity = QStringLiteral("N");
        s.RsDataBit = QStringLiteral("8");
        s.RsStopBit = QStringLiteral("1");
        s.RsFlow = 1;
        // Ten milliseconds stand for a second, so the 1 s interval does not cost the test seconds.
        live.setTimeBaseForTesting(10);
        // Connected before a test adds its own handler, so completed already holds the sample when
        // that handler runs.
        QObject::connect(&live, &LiveMeasurement::sampleCompleted,
                         [this](const Sample& sample) { completed << sample.number; });
        QObject::connect(&live, &LiveMeasurement::finished, [this] { ++finishedCount; });
    }

    bool waitIdle()
    {
        return WaitFor([this] { return live.state() == State::Idle; });
    }

    // The order of declaration matters: link is built on env and port, and live on link and
    // random. Destruction runs backwards, so live goes before the objects it was handed.
    test::TestEnvironment env;
    SerialPort port;
    InstrumentLink link{env.state, env.platform, port};
    HalfwayRandom random;
    LiveMeasurement live{env.state, env.platform, link, random};
    QList<qint32> completed;
    int finishedCount = 0;
};

TEST_F(LiveMeasurementTest, DebugModeTakesNSimulatedSamplesAndEndsByItself)
{
    live.start();
    ASSERT_TRUE(WaitFor([this] { return finishedCount == 1; }));
    EXPECT_EQ(completed, (QList<qint32>{1, 2, 3, 4, 5}));
    const MeasurementTable& table = env.state.Table;
    EXPECT_EQ(table.DataCount, 5);
    EXPECT_EQ(live.counters().CompletedSamples, 5);
    EXPECT_EQ(env.state.DataPresent, 1);
    // Data present but not saved is the state in which the next start asks whether to save.
    EXPECT_EQ(env.state.DataSaved, 0);
    EXPECT_FALSE(port.PortOpen()) << "debug mode opens no port";
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.TimeData[i].toStdString(), "13:45:07");
        EXPECT_EQ(live.counters().RecordTexts[i].toStdString(), "13:45:07;0000002;001.000;1.2");
        EXPECT_EQ(table.MassCData[i], 1.0);
        EXPECT_EQ(table.MassTWAData[i], 1.0);
        // The integrated mass is a running sum: with 1.0 from each sample, row 5 holds 5.0.
        EXPECT_EQ(table.MassIntegratedData[i], i * 1.0);
    }
    EXPECT_EQ(live.state(), State::Idle);
}

TEST_F(LiveMeasurementTest, StopKeepsTheSamplesProcessedSoFar)
{
    // Far more samples than the test waits for, so it is the stop that ends the measurement and
    // not the count.
    env.state.MeasureNumber = 100;
    live.start();
    ASSERT_TRUE(WaitFor([this] { return completed.size() >= 3; }));
    // On a running measurement toggle() stops it. The end comes later through the event loop, so
    // the count is read only after the idle state is reached; samples may still be added until
    // then.
    live.toggle();
    ASSERT_TRUE(waitIdle());
    const qint32 kept = env.state.Table.DataCount;
    EXPECT_GE(kept, 3);
    EXPECT_LT(kept, 100);
    EXPECT_EQ(kept, live.counters().CompletedSamples);
    EXPECT_EQ(completed.size(), kept);
    EXPECT_EQ(env.state.DataPresent, 1);
    // A stopped measurement reports its end once, just like one that runs to its last sample.
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(LiveMeasurementTest, SampleAfterMidnightIsDatedOnTheNextDay)
{
    env.clock.set(QDateTime(QDate(2025, 5, 17), QTime(23, 59, 58)));
    std::vector<double> clocks;
    QObject::connect(&live, &LiveMeasurement::sampleCompleted, [&](const Sample& sample) {
        const qint32 i = sample.number;
        clocks.push_back(sample.clock);
        // Moving the clock inside the handler of sample 2 puts midnight between samples 2 and 3,
        // however fast the test runs.
        if (i == 2) env.clock.set(QDateTime(QDate(2025, 5, 18), QTime(0, 0, 1)));
    });
    env.state.MeasureNumber = 3;
    live.start();
    ASSERT_TRUE(WaitFor([this] { return finishedCount == 1; }));
    // The date text has moved on to the new day, so it cannot date the earlier samples by itself;
    // the last check makes sure that sample 1 still gets the clock it was reported with.
    EXPECT_EQ(live.counters().StartDateText.toStdString(), "2025/05/18");
    ASSERT_EQ(clocks.size(), 3u);
    EXPECT_NEAR(clocks[2] - clocks[1], 3.0 / 86400, 1e-9) << "23:59:58 to 00:00:01 is three seconds, not a day back";
    EXPECT_DOUBLE_EQ(live.sampleClock(1), clocks[0]) << "a sample taken before midnight keeps its own day";
}

TEST_F(LiveMeasurementTest, ASampleTravelsWithItsRowItsAlarmsAndTheComputersClockAtItsArrival)
{
    env.clock.set(QDateTime(QDate(2025, 5, 17), QTime(14, 5, 7)));
    std::vector<Sample> samples;
    std::vector<QDateTime> arrivals;
    QObject::connect(&live, &LiveMeasurement::sampleCompleted, [&](const Sample& sample) {
        samples.push_back(sample);
        arrivals.push_back(env.clock.now());
        // The clock moves on after the arrival is noted. The two samples so have different arrival
        // times, and one stamped late or with the other's time would not match.
        env.clock.advanceSeconds(1);
    });
    env.state.MeasureNumber = 2;
    // The simulated mass of 1.0 is well above 0.001, so the first samples already raise the
    // alarms.
    env.state.C_Alarm = env.state.STEL_Alarm = env.state.TWA_Alarm = 0.001;
    live.start();
    ASSERT_TRUE(WaitFor([this] { return finishedCount == 1; }));
    ASSERT_EQ(samples.size(), 2u);
    const MeasurementTable& table = env.state.Table;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const Sample& sample = samples[k];
        // Table rows count from 1, the vector from 0.
        const std::size_t row = k + 1;
        EXPECT_EQ(sample.number, static_cast<qint32>(row));
        EXPECT_EQ(sample.timeText, table.TimeData[row]);
        EXPECT_EQ(sample.massC, table.MassCData[row]);
        EXPECT_EQ(sample.massTWA, table.MassTWAData[row]);
        EXPECT_EQ(sample.massSTEL, table.MassSTELData[row]);
        EXPECT_EQ(sample.massIntegrated, table.MassIntegratedData[row]);
        EXPECT_EQ(sample.relativeC, table.RelativeCData[row]);
        EXPECT_EQ(sample.relativeIntegrated, table.RelativeIntegratedData[row]);
        EXPECT_EQ(sample.kFactorText, table.KFactorData[row]);
        EXPECT_EQ(sample.clock, live.sampleClock(sample.number));
        EXPECT_EQ(sample.received, arrivals[k]);
    }
    EXPECT_TRUE(samples.back().alarms.Image3) << "the ceiling alarm of 0.001 mg/m3 is up once the sample is in";
}

struct StartCheckCase {
    const char* name;
    double twa, stel, c;
    double measureNumber;
    // Stored in MeasureTime_Minute, which holds the interval in seconds despite its name.
    int seconds;
    const char* message;                           // nullptr: the measurement starts
    std::optional<AlarmBox> focus = std::nullopt;  // the alarm box that gets the focus
};

void PrintTo(const StartCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveMeasurementStartCheckTest : public LiveMeasurementTest,
                                      public ::testing::WithParamInterface<StartCheckCase> {};

TEST_P(LiveMeasurementStartCheckTest, RefusesBadSettingsBeforeAnythingChanges)
{
    const StartCheckCase& c = GetParam();
    ApplicationState& s = env.state;
    s.TWA_Alarm = c.twa;
    s.STEL_Alarm = c.stel;
    s.C_Alarm = c.c;
    s.MeasureNumber = c.measureNumber;
    s.MeasureTime_Minute = static_cast<qint16>(c.seconds);
    std::vector<AlarmBox> focusRequests;
    QObject::connect(&live, &LiveMeasurement::alarmValueRejected, [&](AlarmBox box) { focusRequests.push_back(box); });

    live.start();

    if (!c.message) {
        // start() has to leave the idle state before it returns. The run is then stopped and
        // waited for, so that it does not go on while the fixture is taken down.
        EXPECT_NE(live.state(), State::Idle);
        live.stop();
        EXPECT_TRUE(waitIdle());
        return;
    }
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text.toStdString(), c.message);
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(live.state(), State::Idle);
    EXPECT_TRUE(completed.isEmpty());
    // A refusal over an alarm value asks for the focus exactly once; one over the sample count or
    // the interval does not ask at all.
    EXPECT_EQ(focusRequests, c.focus ? std::vector{*c.focus} : std::vector<AlarmBox>{});
}

// The range of 0.001 to 10 is checked before the order, and the first bad value in the order TWA,
// STEL, ceiling gets the focus. With 1, 10.5 and 11 both later values are too high, and STEL is
// named. A ceiling of 0 under 0.5 and 0.5 breaks the order too, but the range message wins. Values
// out of order put the focus on TWA. A sample count of 0.5 rounds to 0 and is refused like none.
INSTANTIATE_TEST_SUITE_P(
    Checks, LiveMeasurementStartCheckTest,
    ::testing::Values(
        StartCheckCase{"EqualAlarmValuesStart", 1, 1, 1, 5, 1, nullptr},
        StartCheckCase{"StelBelowTwa", 0.6, 0.5, 1, 5, 1,
                       "It is over the setting range. Redo setup.\r\n\r\nTLV-C: > TLV-STEL: > TLV-TWA:", AlarmBox::Twa},
        StartCheckCase{"CeilingBelowStel", 0.1, 0.3, 0.2, 5, 1,
                       "It is over the setting range. Redo setup.\r\n\r\nTLV-C: > TLV-STEL: > TLV-TWA:", AlarmBox::Twa},
        // In order, but no alarm could ever be raised or cleared with them.
        StartCheckCase{"ZeroTwaAlarm", 0, 1, 1, 5, 1, "It is over the setting range. Redo setup.(0.001-10)",
                       AlarmBox::Twa},
        StartCheckCase{"NoAlarmValuesInTheSettings", 0, 0, 0, 5, 1,
                       "It is over the setting range. Redo setup.(0.001-10)", AlarmBox::Twa},
        StartCheckCase{"ZeroCeilingIsNamedBeforeTheOrder", 0.5, 0.5, 0, 5, 1,
                       "It is over the setting range. Redo setup.(0.001-10)", AlarmBox::Ceiling},
        StartCheckCase{"StelAboveTheRange", 1, 10.5, 11, 5, 1, "It is over the setting range. Redo setup.(0.001-10)",
                       AlarmBox::Stel},
        StartCheckCase{"SmallestUsableValuesStart", 0.001, 0.001, 10, 5, 1, nullptr},
        StartCheckCase{"NoSamples", 1, 1, 1, 0, 1, "Number of Data is zero. Redo setup."},
        StartCheckCase{"NoSamplesAfterRounding", 1, 1, 1, 0.5, 1, "Number of Data is zero. Redo setup."},
        StartCheckCase{"ZeroSecondInterval", 1, 1, 1, 5, 0, "It is over the setting range. Redo setup."},
        StartCheckCase{"MoreSamplesThanTheInstrumentHolds", 1, 1, 1, 1e9, 1,
                       "It is over the setting range. Redo setup."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveMeasurementTest, UnsavedDataAreOfferedBeforeAStart)
{
    env.state.DataPresent = 1;
    env.state.DataSaved = 0;
    int saves = 0;
    QObject::connect(&live, &LiveMeasurement::saveRequested, [&] { ++saves; });

    // The answer is queued before start(), which asks its question during the call.
    env.messages.answerNext(MsgAnswer::Yes);
    live.start();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("Data is not saved. Do you save?")});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(live.state(), State::Idle) << "Yes saves and starts nothing";

    env.messages.answerNext(MsgAnswer::No);
    live.start();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("Data is not saved. Do you save?")});
    EXPECT_EQ(saves, 1);
    // The old data are given up as soon as the start goes ahead, before the first new sample is
    // in.
    EXPECT_EQ(env.state.DataPresent, 0) << "No starts the measurement";
    EXPECT_TRUE(WaitFor([this] { return finishedCount == 1; }));
}

// Run mode on a line the test plays byte for byte.
class LiveMeasurementLineTest : public LiveMeasurementTest {
protected:
    void SetUp() override
    {
        LiveMeasurementTest::SetUp();
        ASSERT_TRUE(line.ready());
        // The sample timer comes due while the records are still on their way.
        live.setTimeBaseForTesting(10);
        portOverride = std::make_unique<test::InstrumentPort>(env.state, line.device());
    }

    // Starts and returns once the start command is on the line.
    void startMeasurement(int samples)
    {
        env.state.MeasureNumber = samples;
        live.start();
        // The command carries the interval as four digits: 1 s gives "D0001" and 60 s "D0060".
        const QByteArray command = "D" + QByteArray::number(env.state.MeasureTime_Minute).rightJustified(4, '0');
        ASSERT_TRUE(line.waitForReceived(command + "\r\n"));
        ASSERT_EQ(live.state(), State::Measuring);
    }

    QStringList errorLog() const
    {
        // Empty parts are dropped, so the CR LF that ends the log does not leave a blank last
        // entry and last() is the newest line.
        return QString::fromLatin1(test::ReadAll(env.path(QStringLiteral("RSErr.log"))))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The override is declared after the line and so goes first, while the device it names still
    // exists.
    ScriptedLine line;
    std::unique_ptr<test::PortOverride> portOverride;
};

// A stream and what must be left of it. When the line fails, records holds fewer entries than
// samples asks for: what was complete before the failure is kept.
struct StreamCase {
    const char* name;
    QByteArray stream;
    int samples;
    QStringList records;     // RecordTexts of the samples taken
    const char* loggedAs;    // the error log's command name when the line fails, else nullptr
    const char* cause = "";  // then how the message's second line begins
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveMeasurementStreamTest : public LiveMeasurementLineTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(LiveMeasurementStreamTest, TakesRecordsAsTheLineDeliversThem)
{
    const StreamCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startMeasurement(c.samples));
    // Pieces of three bytes a few milliseconds apart: the end of a record is always behind its start.
    line.sendInPieces(c.stream, 3, 5);
    // A failing line ends only after the rest of its pieces and the quiet second of the "N" exchange:
    // eleven seconds here, half as long again in the sanitizer build on a busy machine.
    ASSERT_TRUE(WaitFor([this] { return finishedCount == 1; }, kLineFailureMs));

    // The table's count sets the range, so a sample too many shows up as an extra record and a
    // missing one as a shorter list.
    QStringList records;
    for (qint32 i = 1; i <= env.state.Table.DataCount; ++i) records << live.counters().RecordTexts[i];
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(env.state.Table.DataCount, live.counters().CompletedSamples);
    EXPECT_EQ(env.state.DataPresent, 1);
    if (c.loggedAs) {
        const QStringList shown = env.messages.takeTexts();
        ASSERT_EQ(shown.size(), 1);
        // The first line of the message is the general link error, and the cause follows on the
        // next.
        EXPECT_EQ(shown[0].section(u'\n', 0, 0), kLinkError);
        EXPECT_TRUE(shown[0].section(u'\n', 1).startsWith(QLatin1String(c.cause))) << shown[0].toStdString();
        const QStringList log = errorLog();
        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(log.last().contains(QLatin1String(c.loggedAs))) << log.last().toStdString();
    } else {
        EXPECT_EQ(env.messages.pending(), 0);
    }
    // The two commands must be adjacent in what was written: between the start and the closing "N"
    // the program sends nothing else.
    EXPECT_TRUE(line.waitForReceived("D0001\r\nN\r\n")) << "the end stops the instrument's output";
}

// A late "AD" line is dropped, while a short line that is not an acknowledgement stays in front of
// the next record: 17 characters and 30 make one text of 47. Noise is kept in the same way.
// Cutting a record to 28 characters removes just its CR LF, so it never completes and the line
// fails. Without "AD" the records count for nothing, and the failure is logged under the start
// command instead of the data read.
INSTANTIATE_TEST_SUITE_P(
    Streams, LiveMeasurementStreamTest,
    ::testing::Values(StreamCase{"RecordsFollowTheAcknowledgement",
                                 "AD\r\n" + Record(30) + Record(31),
                                 2,
                                 {QString::fromLatin1(Record(30)), QString::fromLatin1(Record(31))},
                                 nullptr},
                      StreamCase{"LateAcknowledgementIsDropped",
                                 "AD\r\n" + Record(30) + "AD\r\n" + Record(31),
                                 2,
                                 {QString::fromLatin1(Record(30)), QString::fromLatin1(Record(31))},
                                 nullptr},
                      StreamCase{"ShortLineJoinsTheNext",
                                 "AD\r\n9:5:3;1;000.001\r\n" + Record(30) + Record(31),
                                 2,
                                 {QStringLiteral("9:5:3;1;000.001\r\n") + QString::fromLatin1(Record(30)),
                                  QString::fromLatin1(Record(31))},
                                 nullptr},
                      StreamCase{"NoiseBeforeARecordStaysInIt",
                                 "AD\r\n#?" + Record(30),
                                 1,
                                 {QStringLiteral("#?") + QString::fromLatin1(Record(30))},
                                 nullptr},
                      StreamCase{"LineThatNeverEndsFailsWithoutGrowing",
                                 "AD\r\n" + Record(30) + QByteArray(3000, 'x'),
                                 2,
                                 {QString::fromLatin1(Record(30))},
                                 "D Command Data Read",
                                 "COM1: a damaged line came from the instrument: \"xxxx"},
                      StreamCase{"RecordCutOffFails",
                                 "AD\r\n" + Record(30) + Record(31).left(28),
                                 2,
                                 {QString::fromLatin1(Record(30))},
                                 "D Command Data Read",
                                 "COM1: a damaged line came from the instrument: \"14:05:31;"},
                      StreamCase{"NoAcknowledgementFails",
                                 Record(30) + Record(31) + Record(32),
                                 2,
                                 {},
                                 "D Command",
                                 "COM1: no answer \"AD\" from the instrument in time."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveMeasurementLineTest, SilentInstrumentLeavesTheMeasurementWaitingUntilStopped)
{
    ASSERT_NO_FATAL_FAILURE(startMeasurement(3));
    // One whole record and the first ten characters of the next, "14:05:31;0", so the cycle is
    // left waiting in the middle of a line.
    line.send("AD\r\n" + Record(30) + Record(31).left(10));
    ASSERT_TRUE(WaitFor([this] { return completed.size() == 1; }));
    // Nothing more comes; the cycle waits as long as it takes, without a message, until the user
    // presses "Measure End" (which, as a click would, arrives while the cycle waits).
    State whileSilent = State::Idle;
    // Neither start value is one the checks accept, so a timer that never fired would fail the
    // test.
    qsizetype messagesWhileSilent = -1;
    // With 10 ms to the second, 1500 ms are 150 sample intervals, long enough for a wrongly set
    // time limit to show.
    QTimer::singleShot(1500, &live, [&] {
        whileSilent = live.state();
        messagesWhileSilent = env.messages.pending();
        live.toggle();
    });
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(whileSilent, State::Measuring);
    EXPECT_EQ(messagesWhileSilent, 0);
    EXPECT_EQ(env.state.Table.DataCount, 1) << "the sample being received is dropped";
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(LiveMeasurementLineTest, UnpluggedAdapterIsALinkErrorThatKeepsTheSamples)
{
    // Ten samples are asked for and two are sent, so the measurement is still waiting for data
    // when the line goes.
    ASSERT_NO_FATAL_FAILURE(startMeasurement(10));
    line.send("AD\r\n" + Record(30) + Record(31));
    ASSERT_TRUE(WaitFor([this] { return completed.size() == 2; }));
    line.unplug();
    ASSERT_TRUE(waitIdle());
    // One message in all: the lost port must not be followed by another from the closing exchange
    // on a dead line.
    EXPECT_EQ(
        env.messages.takeTexts(),
        QStringList{kLinkError + QStringLiteral("\nCOM1: the port was lost (adapter unplugged or cable pulled).")});
    EXPECT_EQ(env.state.Table.DataCount, 2);
    EXPECT_EQ(env.state.Table.TimeData[2].toStdString(), "14:05:31");
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(LiveMeasurementLineTest, FloodingInstrumentCannotGrowTheReceiveBuffer)
{
    // An instrument sending far more than a record per interval: the receive buffer keeps its size
    // and the excess is lost on the line, as with any serial port, while sampling goes on.
    env.state.MeasureTime_Minute = 60;
    // At 60 s and 10 ms to the second a sample falls due every 600 ms, so about three fit into the
    // two seconds of the flood and at least two must complete.
    ASSERT_NO_FATAL_FAILURE(startMeasurement(100));
    line.send("AD\r\n");
    QByteArray records;
    // 1000 records of 30 bytes are 30,000 bytes for one tick of the timer; 34 ticks pass the
    // million bytes asked for below.
    for (int n = 0; n < 1000; ++n) records += Record(n % 60);
    qint64 offered = 0;
    qint64 taken = 0;
    int peak = 0;
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        offered += records.size();
        taken += line.offer(records);
        peak = std::max(peak, port.InBufferCount());
    });
    flood.start(1);
    const QDeadlineTimer deadline(2000);
    // The deadline itself is the condition, so this simply keeps the event loop turning for two
    // seconds while the flood and the sampling run side by side.
    WaitFor([&] { return deadline.hasExpired(); }, 3000);
    flood.stop();
    EXPECT_GT(offered, 1000000) << "the test must offer more than any buffer holds";
    EXPECT_LT(taken, offered);
    // Together 75,776 bytes, against more than a million offered.
    EXPECT_LE(peak, 10240 + 65536) << "the program's buffer and the system's queue at most";
    EXPECT_GE(completed.size(), 2) << "sampling goes on";
    live.stop();
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(LiveMeasurementLineTest, PortThatCannotOpenLeavesTheWindowIdle)
{
    // The old override has to go first. Assigning alone would build the new one while the old
    // still exists and destroy the old one last.
    portOverride.reset();
    portOverride = std::make_unique<test::PortOverride>(1, env.path(QStringLiteral("no-such-device")));
    env.state.MeasureNumber = 3;
    live.start();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("COM1") + ResString(env.state, 217)});
    EXPECT_EQ(live.state(), State::Idle);
    // The measurement never began, so no end is reported either; the message is the sole result.
    EXPECT_EQ(finishedCount, 0);
}

}  // namespace
}  // namespace tarvelo
