#include "LinkFixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <ostream>

using namespace tarvelo;
using namespace tarvelo::test;

using Exchange = InstrumentLink::Exchange;
using WaitResult = InstrumentLink::WaitResult;

namespace {

// The time of the occurrence-th frame received that is text, from the simulator's transcript.
std::optional<QDateTime> FrameTime(const QStringList& transcript, const QString& text, int occurrence)
{
    for (const QString& line : transcript) {
        if (line.section(QLatin1Char(' '), 1, 1) != QLatin1String("RX")) continue;
        if (line.section(QLatin1Char(' '), 2) != text) continue;
        if (--occurrence == 0) return QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
    }
    return std::nullopt;
}

// Sent at once after the exchange, so the end of its last wait shows in the transcript as a frame.
const QByteArray kMarker = "E1.2";

}  // namespace

// Each wait of the protocol, read off the simulator's transcript as the time from the frame the
// wait begins at to the frame that follows it. A wait made shorter or longer moves that frame.
struct WaitCase {
    const char* name;
    QStringList options;
    std::function<QCoro::Task<>(InstrumentLink&)> exchange;
    const char* from;
    int fromOccurrence;
    const char* to;
    int toOccurrence;
    int expectedMs;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProtocolWaitTest : public LinkFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ProtocolWaitTest, TheNextFrameComesAfterTheWait)
{
    const WaitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument(c.options));
    ASSERT_NO_FATAL_FAILURE(openLink());
    QCoro::waitFor(c.exchange(link));
    ASSERT_TRUE(instrument->waitFor("RX", QString::fromLatin1(c.to)));

    const QStringList transcript = instrument->transcript();
    const std::optional<QDateTime> from = FrameTime(transcript, QString::fromLatin1(c.from), c.fromOccurrence);
    const std::optional<QDateTime> to = FrameTime(transcript, QString::fromLatin1(c.to), c.toOccurrence);
    ASSERT_TRUE(from && to) << transcript.join('\n').toStdString();
    const qint64 ms = from->msecsTo(*to);
    // Timer ticks are never early; a loaded machine makes them late.
    EXPECT_GE(ms, c.expectedMs * 95 / 100) << transcript.join('\n').toStdString();
    EXPECT_LE(ms, c.expectedMs + 600) << transcript.join('\n').toStdString();
}

namespace {

std::function<QCoro::Task<>(InstrumentLink&)> Unanswered(char letter, QByteArray parameters)
{
    return
        [letter, parameters](InstrumentLink& link) -> QCoro::Task<> { co_await link.SendCommand(letter, parameters); };
}

QCoro::Task<> ConfirmThenMark(InstrumentLink& link)
{
    co_await link.ConfirmInstrument();
    link.port().Output(kMarker + "\r\n");
}

QStringList Ignoring(const char* letters)
{
    return {QStringLiteral("--ignore"), QString::fromLatin1(letters)};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Commands, ProtocolWaitTest,
    ::testing::Values(
        // One wait of 2000 ms, then three reads without a wait; the "N" exchange follows.
        WaitCase{"PToN", Ignoring("P"), Unanswered('P', "2025/05/17;13:45:00;01:30;00100"),
                 "P2025/05/17;13:45:00;01:30;00100", 1, "N", 1, 2000},
        // Three attempts, each after three ticks of 100 ms.
        WaitCase{"TToN", Ignoring("T"), Unanswered('T', "2025;05;17;13;45;07"), "T2025;05;17;13;45;07", 1, "N", 1, 900},
        WaitCase{"EToN", Ignoring("E"), Unanswered('E', "1.2"), "E1.2", 1, "N", 1, 900},
        // Ten attempts, each after one tick of 100 ms.
        WaitCase{"BToN", Ignoring("B"), Unanswered('B', {}), "B", 1, "N", 1, 1000},
        WaitCase{"JToN", Ignoring("J"), Unanswered('J', "00001"), "J00001", 1, "N", 1, 1000},
        // The "N" exchange: a whole quiet second between its two "N" (an answering instrument's
        // first "AN" takes a second more), then five ticks of 100 ms before "AN" is read.
        WaitCase{"QuietSecondBetweenTheTwoN", {QStringLiteral("--silent")}, ConfirmThenMark, "N", 1, "N", 2, 1000},
        WaitCase{"PauseBeforeTheAnswerToN", {}, ConfirmThenMark, "N", 2, "E1.2", 1, 500}),
    [](const auto& info) { return std::string(info.param.name); });

class QuietLineTest : public LinkFixture {};

// An instrument that never falls silent after "N" (records every 100 ms) holds the "N" exchange for
// its minute of quiet-line rounds and no longer: then the second "N" goes out all the same. This
// test takes that minute; it waits on the exchange itself, not on a sleep.
TEST_F(QuietLineTest, ANeverSilentInstrumentGetsTheSecondNAfterAMinute)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--time-scale"), QStringLiteral("0.1"),
                                             QStringLiteral("--stop-late"), QStringLiteral("100000")}));
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("D0001\r\n"));
    ASSERT_EQ(QCoro::waitFor(link.WaitForInput(4 + 30, 5000)), WaitResult::Arrived);

    QCoro::waitFor(link.ConfirmInstrument());

    const QStringList transcript = instrument->transcript();
    const std::optional<QDateTime> first = FrameTime(transcript, QStringLiteral("N"), 1);
    const std::optional<QDateTime> second = FrameTime(transcript, QStringLiteral("N"), 2);
    ASSERT_TRUE(first && second);
    const qint64 ms = first->msecsTo(*second);
    // Sixty rounds of one second; one round more or less is outside.
    EXPECT_GE(ms, 59500);
    EXPECT_LT(ms, 60900);
    // The answer is buried in records and never read as "AN".
    EXPECT_EQ(errorLogEntries().size(), 1);
}

// A stop request (a window closing, the program ending) ends every wait of an exchange at once,
// the timed ones as well as the waits for input, and the exchange then sends nothing more.
struct StopCase {
    const char* name;
    QStringList options;
    bool streaming;  // the instrument streams records when the exchange begins
    // Sets stopped when the exchange (or the wait) reports that the stop ended it.
    std::function<QCoro::Task<>(InstrumentLink&, bool& stopped)> exchange;
    QStringList received;  // by the instrument, after the stream's start
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopRequestTest : public LinkFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRequestTest, EndsTheTimedWaitsAtOnce)
{
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument(c.options));
    ASSERT_NO_FATAL_FAILURE(openLink());
    if (c.streaming) {
        ASSERT_TRUE(port.Output("D0001\r\n"));
        ASSERT_EQ(QCoro::waitFor(link.WaitForInput(4 + 30, 5000)), WaitResult::Arrived);
    }
    bool stopped = false;
    ASSERT_TRUE(link.exchanges().run([&] { return c.exchange(link, stopped); }));
    QElapsedTimer sinceStop;
    QTimer::singleShot(300, [&] {
        sinceStop.start();
        link.exchanges().requestStop();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.exchanges().isRunning(); }, 90000));
    ASSERT_TRUE(sinceStop.isValid()) << "the exchange ended before the stop";
    EXPECT_LT(sinceStop.elapsed(), 1000) << "the wait went on after the stop";
    // Whatever the exchange sent after the stop has reached the instrument before this marker.
    ASSERT_TRUE(port.Output(kMarker + "\r\n"));
    ASSERT_TRUE(instrument->waitFor("RX", QString::fromLatin1(kMarker)));
    EXPECT_FALSE(link.Waiting());
    EXPECT_TRUE(stopped);
    QStringList received = instrument->received();
    EXPECT_EQ(received.takeLast(), QString::fromLatin1(kMarker));
    if (c.streaming) {
        EXPECT_EQ(received.takeFirst(), QStringLiteral("D0001"));
    }
    EXPECT_EQ(received, c.received);
    EXPECT_TRUE(errorLogEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Waits, StopRequestTest,
                         ::testing::Values(StopCase{"WaitTicks",
                                                    {},
                                                    false,
                                                    [](InstrumentLink& link, bool& stopped) -> QCoro::Task<> {
                                                        const WaitResult waited = co_await link.WaitTicks(1, 5000);
                                                        stopped = waited == WaitResult::Stopped;
                                                    },
                                                    {}},
                                           StopCase{"TheTwoSecondsBeforeTheAnswerToP",
                                                    Ignoring("P"),
                                                    false,
                                                    [](InstrumentLink& link, bool& stopped) -> QCoro::Task<> {
                                                        const Exchange sent = co_await link.SendCommand(
                                                            'P', "2025/05/17;13:45:00;01:30;00100");
                                                        stopped = sent == Exchange::Stopped;
                                                    },
                                                    {QStringLiteral("P2025/05/17;13:45:00;01:30;00100")}},
                                           // The first "N" has stopped the output; the quiet line is not waited for.
                                           StopCase{"TheQuietLineOfTheNExchange",
                                                    {QStringLiteral("--time-scale"), QStringLiteral("0.1"),
                                                     QStringLiteral("--stop-late"), QStringLiteral("100000")},
                                                    true,
                                                    [](InstrumentLink& link, bool& stopped) -> QCoro::Task<> {
                                                        co_await link.ConfirmInstrument();
                                                        stopped = link.exchanges().isStopRequested();
                                                    },
                                                    {QStringLiteral("N")}}),
                         [](const auto& info) { return std::string(info.param.name); });
