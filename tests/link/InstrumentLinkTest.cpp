/*
 * Runs InstrumentLink against the instrument simulator and checks each exchange from four sides:
 * the result returned, the bytes read, the lines added to RSErr.log and the frames the simulator
 * says it received. Tables of cases cover answered, unanswered and damaged commands, while single
 * tests cover the "N" exchange, the waits, a lost device and refused commands. startInstrument
 * comes before openLink, because it points RsPort at the simulator that openLink then opens.
 * QCoro::waitFor runs each coroutine to its end with the event loop turning, so timers and port
 * events go on meanwhile.
 */
#include "LinkFixture.h"

#include "link/RS232C.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

using namespace tarvelo;
using namespace tarvelo::test;

using Exchange = InstrumentLink::Exchange;
using WaitResult = InstrumentLink::WaitResult;

namespace {

// Log lines are compared together with their time, so the test environment's clock has to stand at
// exactly this moment.
const QString kLogTime = QStringLiteral("2025/05/17 13:45:07");

// Transcript lines are "time kind text"; the time of the first line of kind whose text matches.
std::optional<QDateTime> TimeOf(const QStringList& transcript, const char* kind, const QString& text, int occurrence)
{
    // The text is matched as a prefix, so "N" also finds any longer frame that begins with N. The
    // occurrence counts from 1: with 2, the first match lowers it to 1 and the second to 0, which
    // returns that line's time.
    for (const QString& line : transcript) {
        if (line.section(QLatin1Char(' '), 1, 1) != QLatin1String(kind)) continue;
        if (!line.section(QLatin1Char(' '), 2).startsWith(text)) continue;
        if (--occurrence == 0) return QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
    }
    // Too few matches give no value, so callers have to test the result before they use it.
    return std::nullopt;
}

}  // namespace

// A command the instrument answers at once. The acknowledgement is what SendCommand has to read,
// byte for byte; for 'H' it includes the count line, so nothing is left to follow.
struct ExchangeCase {
    char letter;
    const char* parameters;
    const char* acknowledgement;
    int following;  // bytes that come after the acknowledgement
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.letter << c.parameters;
}

class AnsweredExchangeTest : public LinkFixture, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(AnsweredExchangeTest, SucceedsOnTheFirstRead)
{
    const ExchangeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    QByteArray read;
    // The acknowledgement has to come back without the bytes behind it: 'M' is followed by a clock
    // line of 21 bytes (19 characters and CR LF), 'B' by 126 bytes and 'J' by 1350.
    EXPECT_EQ(QCoro::waitFor(link.SendCommand(c.letter, c.parameters, &read)), Exchange::Acknowledged);
    EXPECT_EQ(read, c.acknowledgement);
    // Exactly one frame shows that the command was not repeated.
    EXPECT_EQ(instrument->received(), QStringList{QLatin1Char(c.letter) + QString::fromLatin1(c.parameters)});
    // One read of the acknowledgement's length: everything after it is still waiting.
    QCoro::waitFor(link.WaitForInput(c.following, 2000));
    // An exact count, so it fails when the exchange swallowed data as well as when the instrument
    // sent more than expected.
    EXPECT_EQ(port.InBufferCount(), c.following);
    EXPECT_TRUE(errorLogEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, AnsweredExchangeTest,
                         ::testing::Values(ExchangeCase{'P', "2025/05/17;13:45:00;01:30;00100", "AP\r\n", 0},
                                           ExchangeCase{'T', "2025;05;17;13;45;07", "AT\r\n", 0},
                                           ExchangeCase{'E', "1.2", "AE\r\n", 0}, ExchangeCase{'M', "", "AM\r\n", 21},
                                           ExchangeCase{'H', "", "AH\r\n0003\r\n", 0},
                                           ExchangeCase{'B', "", "AB\r\n", 3 * 42},
                                           ExchangeCase{'J', "00003", "AJ\r\n", 45 * 30}));

// A command that gets no answer. The attempts are the number expected at the end of the log line,
// and confirms tells whether the "N" exchange follows the failure; for 'M' and 'H' it does not.
struct SilentCase {
    char letter;
    const char* parameters;
    const char* logName;
    int attempts;
    bool confirms;
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.letter;
}

class SilentInstrumentTest : public LinkFixture, public ::testing::WithParamInterface<SilentCase> {};

// The attempts are reads and not repeated sends: even with 10 attempts the instrument receives the
// command frame once.
TEST_P(SilentInstrumentTest, GivesUpAfterTheAttemptsAndLogsTheFailure)
{
    const SilentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--silent")}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    // A value no instrument sends, so the empty result below shows that SendCommand clears the
    // buffer even when nothing arrives.
    QByteArray read = "untouched";
    EXPECT_EQ(QCoro::waitFor(link.SendCommand(c.letter, c.parameters, &read)), Exchange::NotAcknowledged);
    EXPECT_EQ(read, "");

    const QString frame = QLatin1Char(c.letter) + QString::fromLatin1(c.parameters);
    QStringList frames{frame};
    QStringList log;
    // The "N" exchange sends its frame twice and fails on a silent instrument too. Its log line
    // comes before that of the command, because the command's failure is logged after the
    // confirmation. For 'P' that makes three frames and two log lines, for 'M' one of each.
    if (c.confirms) {
        frames << QStringLiteral("N") << QStringLiteral("N");
        log << kLogTime + QStringLiteral(",N Command,, 101");
    }
    log << kLogTime + QStringLiteral(",%1,, %2").arg(QString::fromLatin1(c.logName)).arg(c.attempts);
    EXPECT_EQ(errorLogEntries(), log);
    // The simulator is a process of its own and may write its transcript a little later, so the
    // last frame is awaited before the lists are compared.
    ASSERT_TRUE(instrument->waitFor("RX", frames.last()));
    EXPECT_EQ(instrument->received(), frames);
}

INSTANTIATE_TEST_SUITE_P(Commands, SilentInstrumentTest,
                         ::testing::Values(SilentCase{'P', "2025/05/17;13:45:00;01:30;00100", "P Command", 3, true},
                                           SilentCase{'T', "2025;05;17;13;45;07", "T Command", 3, true},
                                           SilentCase{'E', "1.2", "E Command", 3, true},
                                           SilentCase{'M', "", "M Command", 3, false},
                                           SilentCase{'H', "", "H Command", 3, false},
                                           SilentCase{'B', "", "B Command", 10, true},
                                           SilentCase{'J', "00001", "J Command", 10, true}));

// One simulator option with its value, and the result that 'E' must have under it.
struct LineFaultCase {
    const char* option;
    const char* value;
    Exchange result;
};

void PrintTo(const LineFaultCase& c, std::ostream* os)
{
    *os << c.option << ' ' << c.value;
}

class LineFaultTest : public LinkFixture, public ::testing::WithParamInterface<LineFaultCase> {};

// A split answer still counts, since its pieces are complete before the reads run out. An answer
// delayed by 1500 ms does not: 'E' is given up after three attempts of three 100 ms ticks, about
// 900 ms.
TEST_P(LineFaultTest, OnlyAnExactAcknowledgementWithinTheWaitsCounts)
{
    const LineFaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument({QString::fromLatin1(c.option), QString::fromLatin1(c.value)}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    EXPECT_EQ(QCoro::waitFor(link.SendCommand('E', "1.2")), c.result);
    const QStringList log = errorLogEntries();
    // Only the last line is checked on a failure, because the "N" exchange that follows an
    // unacknowledged 'E' may have logged a line of its own before it.
    if (c.result == Exchange::Acknowledged)
        EXPECT_TRUE(log.isEmpty());
    else
        EXPECT_TRUE(!log.isEmpty() && log.last().startsWith(kLogTime + QStringLiteral(",E Command,")))
            << log.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, LineFaultTest,
                         ::testing::Values(LineFaultCase{"--wrong-ack", "E", Exchange::NotAcknowledged},
                                           LineFaultCase{"--noise", "3", Exchange::NotAcknowledged},
                                           LineFaultCase{"--delay", "1500", Exchange::NotAcknowledged},
                                           LineFaultCase{"--split", "2:50", Exchange::Acknowledged}));

class ConfirmInstrumentTest : public LinkFixture {};

TEST_F(ConfirmInstrumentTest, WaitsForAQuietSecondWhileRecordsStillStream)
{
    // The simulator goes on sending records for a while after "N", so the quiet second can't begin
    // at the first "N" but only when the late stream ends.
    ASSERT_NO_FATAL_FAILURE(startInstrument(
        {QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--stop-late"), QStringLiteral("8")}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("D0001\r\n"));
    // 34 bytes, a four-byte acknowledgement and a record of 30, show that the stream is running.
    // Without this wait "N" could go out before there is anything to stop.
    ASSERT_EQ(QCoro::waitFor(link.WaitForInput(4 + 30, 5000)), WaitResult::Arrived);

    QCoro::waitFor(link.ConfirmInstrument());

    EXPECT_TRUE(errorLogEntries().isEmpty());
    const QStringList transcript = instrument->transcript();
    const std::optional<QDateTime> lateStop = TimeOf(transcript, "EV", QStringLiteral("stream stopped late"), 1);
    const std::optional<QDateTime> secondN = TimeOf(transcript, "RX", QStringLiteral("N"), 2);
    ASSERT_TRUE(lateStop && secondN) << transcript.join('\n').toStdString();
    // The limit lies 50 ms below the full second to leave room for timing tolerance.
    EXPECT_GE(lateStop->msecsTo(*secondN), 950) << "the second \"N\" follows a whole second without data";
    // Waiting for the quiet line sends nothing: however long the records go on, just two "N"
    // frames go out.
    EXPECT_EQ(instrument->received(), (QStringList{QStringLiteral("D0001"), QStringLiteral("N"), QStringLiteral("N")}));
}

// Junk in front of "AN" gives the same single log line as no answer at all, and the junk must not
// stay in the input, where the next command would read it as its acknowledgement.
TEST_F(ConfirmInstrumentTest, JunkBeforeTheAnswerNeverMatchesAndEndsWithOneLogLine)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--junk-before-an")}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    QCoro::waitFor(link.ConfirmInstrument());
    EXPECT_EQ(errorLogEntries(), QStringList{kLogTime + QStringLiteral(",N Command,, 101")});
    EXPECT_EQ(port.InputLen(), 0);
}

TEST_F(ConfirmInstrumentTest, AnAnsweringInstrumentLeavesNoLogLine)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    QCoro::waitFor(link.ConfirmInstrument());
    EXPECT_TRUE(errorLogEntries().isEmpty());
    // The answers to both "N" frames have been consumed, so the next exchange starts with an empty
    // input.
    EXPECT_EQ(port.InputLen(), 0);
}

class LinkWaitTest : public LinkFixture {};

TEST_F(LinkWaitTest, WaitTicksCountsTicksWhileEventsGoOn)
{
    bool handled = false;
    QTimer::singleShot(10, [&] { handled = true; });
    // Three ticks of 50 ms last about 150 ms, so the 10 ms timer can fire only if the wait lets
    // events through.
    QCoro::waitFor(link.WaitTicks(3, 50));
    EXPECT_TRUE(handled);
    EXPECT_EQ(env.state.WaitTickCount, 3);
    EXPECT_FALSE(link.Waiting());
}

TEST_F(LinkWaitTest, WaitForInputEndsOnDataStopOrTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--ignore"), QStringLiteral("H")}));
    ASSERT_NO_FATAL_FAILURE(openLink());

    // The simulator ignores 'H', so not even one byte arrives within the 300 ms.
    ASSERT_TRUE(port.Output("H\r\n"));
    EXPECT_EQ(QCoro::waitFor(link.WaitForInput(1, 300)), WaitResult::TimedOut);

    ASSERT_TRUE(port.Output("M\r\n"));
    EXPECT_EQ(QCoro::waitFor(link.WaitForInput(25, 5000)), WaitResult::Arrived);
    EXPECT_GE(port.InBufferCount(), 25);

    // A stop request of the exchange runner ends the wait of the running exchange at once.
    std::optional<WaitResult> stopped;
    // The wait has to run inside the exchange runner for requestStop to reach it. The 1000 bytes
    // never come, so without the stop the result would be TimedOut after five seconds.
    ASSERT_TRUE(link.exchanges().run([&]() -> QCoro::Task<> { stopped = co_await link.WaitForInput(1000, 5000); }));
    QTimer::singleShot(100, [&] { link.exchanges().requestStop(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !link.exchanges().isRunning(); }, 5000));
    EXPECT_EQ(stopped, WaitResult::Stopped);
}

TEST_F(LinkWaitTest, AnUnpluggedLineIsADeviceLossNotAHang)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--time-scale"), QStringLiteral("0.1"),
                                             QStringLiteral("--unplug-after"), QStringLiteral("2")}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    // The spy is connected before the stream starts, so that the loss can't slip by unseen. The
    // signal must come once, even though several calls meet the lost port afterwards.
    QSignalSpy gone(&port, &SerialPort::deviceGone);
    ASSERT_TRUE(port.Output("D0001\r\n"));

    // Far more bytes than will come, so only the loss of the port or the ten-second limit can end
    // this wait.
    EXPECT_EQ(QCoro::waitFor(link.WaitForInput(100000, 10000)), WaitResult::PortFailed);
    EXPECT_TRUE(port.DeviceLost());
    EXPECT_EQ(gone.count(), 1);
    EXPECT_FALSE(port.Output("N\r\n"));
    EXPECT_EQ(QCoro::waitFor(link.SendCommand('E', "1.2")), Exchange::SerialError);
    QCoro::waitFor(link.ConfirmInstrument());
    EXPECT_TRUE(errorLogEntries().isEmpty()) << "a lost line is no failed exchange";

    // The device goes with the adapter: the path leads nowhere, not to the next line given its number.
    const QString device = instrument->device();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo(device).isSymLink(); }, 5000)) << device.toStdString();
    EXPECT_FALSE(OpenPort(env.state, env.platform, port)) << "a lost device is opened afresh, and it is gone";
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("COM1 is not used.")});
}

TEST_F(LinkWaitTest, SerialErrorsSkipConfirmationAndLog)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    // openLink has deliberately not been called yet.
    EXPECT_EQ(QCoro::waitFor(link.SendCommand('T', "2025;05;17;13;45;07")), Exchange::SerialError)
        << "the port is not open";
    QCoro::waitFor(link.ConfirmInstrument());

    ASSERT_NO_FATAL_FAILURE(openLink());
    EXPECT_EQ(QCoro::waitFor(link.SendCommand('E', "1.2\r\nN")), Exchange::SerialError)
        << "a line break would send a second command";
    EXPECT_EQ(QCoro::waitFor(link.SendCommand('E', "1.2")), Exchange::Acknowledged);
    // The refused text left nothing on the line, not even its first part: the instrument has seen
    // the valid command alone.
    EXPECT_EQ(instrument->received(), QStringList{QStringLiteral("E1.2")});
    // Checked at the end so that it covers the closed port, the skipped confirmation and the
    // refused command together.
    EXPECT_TRUE(errorLogEntries().isEmpty());
}
