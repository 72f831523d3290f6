/*
 * Checks the values worked out before a measurement starts: timer periods, STEL window length,
 * start command, first axis width and the order of the alarm values. All of them are results of
 * plain functions called with an interval in seconds or an ApplicationState, so no timer runs and
 * no device is needed.
 */
#include "measure/LiveMeasurementPlan.h"

#include "common/ApplicationState.h"
#include "measure/Exposure.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// An interval in seconds with the mode, and the three values expected from it.
struct IntervalCase {
    int seconds;
    bool runMode;
    double intervalMinutes;
    int minuteMs;
    int sampleMs;
};

void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.seconds << "s" << (c.runMode ? "Run" : "Debug");
}

class IntervalTimersTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTimersTest, MatchTheSamplingInterval)
{
    const IntervalCase& c = GetParam();
    const IntervalTimers timers = ComputeIntervalTimers(c.seconds, c.runMode);
    EXPECT_EQ(timers.IntervalMinutes, c.intervalMinutes);
    EXPECT_EQ(timers.minuteTimerMs, c.minuteMs);
    EXPECT_EQ(timers.sampleTimerMs, c.sampleMs);
}

// Below a minute the minute timer runs at the interval itself, shortened by 100 ms in run mode: 5
// s gives 4900, or 5000 in debug mode. From 60 s on it stays at 60000 and whole minutes are
// counted, with the rest left to the sample timer: 125 s is 2 minutes and 5000 ms. Where no rest
// remains the sample timer gets 1 ms.
INSTANTIATE_TEST_SUITE_P(Intervals, IntervalTimersTest,
                         ::testing::Values(IntervalCase{1, true, 1, 900, 1}, IntervalCase{5, true, 1, 4900, 1},
                                           IntervalCase{5, false, 1, 5000, 1}, IntervalCase{59, true, 1, 58900, 1},
                                           IntervalCase{60, true, 1, 60000, 1}, IntervalCase{90, true, 1, 60000, 30000},
                                           IntervalCase{900, false, 15, 60000, 1},
                                           IntervalCase{125, true, 2, 60000, 5000}),
                         [](const auto& info) {
                             // Test names must be unique, and 5 s occurs in both modes, so the
                             // mode is part of the name.
                             return std::to_string(info.param.seconds) + (info.param.runMode ? "sRun" : "sDebug");
                         });

TEST(StartPlanTest, StelWindowCoversFifteenMinutes)
{
    // The division is rounded up: 900 / 11 = 81.8 gives 82 samples, and 900 / 600 = 1.5 gives 2.
    const std::pair<int, int> cases[] = {{1, 900}, {7, 129}, {8, 113}, {60, 15}, {600, 2}, {900, 1}, {11, 82}};
    for (const auto& [seconds, length] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(StelWindowLengthFor(seconds), length);
    }
}

TEST(StartPlanTest, StartCommandAndFirstAxisViewFollowTheDigitsOfTheInterval)
{
    struct Case {
        int seconds;
        QByteArray command;
        qint16 digits;
        double width;
    };
    // The command pads the seconds to four digits. The width depends on the number of digits, not
    // on the seconds, so 10 and 99 share one and it changes at 100.
    const Case cases[] = {{5, "D0005\r\n", 1, 0.00012},  {10, "D0010\r\n", 2, 0.0036},  {99, "D0099\r\n", 2, 0.0036},
                          {100, "D0100\r\n", 3, 0.0072}, {900, "D0900\r\n", 3, 0.0072}, {1000, "D1000\r\n", 4, 0.0072}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto plan = StartPlanFor(c.seconds);
        // An assertion, because the lines below dereference the plan.
        ASSERT_TRUE(plan);
        EXPECT_EQ(StartCommand(*plan), c.command);
        EXPECT_EQ(plan->TimeDigits, c.digits);
        EXPECT_EQ(plan->startWidthDays, c.width);
    }
    // Five digits do not fit the command, so there is no plan.
    EXPECT_FALSE(StartPlanFor(10000));
}

TEST(StartPlanTest, AlarmOrderAllowsEqualValuesOnly)
{
    struct Case {
        double twa, stel, c;
        bool inOrder;
    };
    // Each value may equal the next but not exceed it, in the order TWA, STEL, ceiling: 0.6 before
    // 0.5 fails on the first pair, 0.2 before 0.15 on the second.
    for (const Case& c :
         {Case{1, 1, 1, true}, Case{0.6, 0.5, 1, false}, Case{0.1, 0.2, 0.15, false}, Case{0.05, 0.08, 0.15, true}}) {
        ApplicationState state;
        state.TWA_Alarm = c.twa;
        state.STEL_Alarm = c.stel;
        state.C_Alarm = c.c;
        SCOPED_TRACE(testing::Message() << c.twa << " " << c.stel << " " << c.c);
        EXPECT_EQ(AlarmsInOrder(state), c.inOrder);
    }
}

// The message lists the values from the highest down, the reverse of the order in which the test
// above passes them.
TEST(StartPlanTest, AlarmOrderMessageNamesTheOrder)
{
    ApplicationState state;
    EXPECT_EQ(AlarmOrderMessage(state).toStdString(),
              "It is over the setting range. Redo setup.\r\n\r\nTLV-C: > TLV-STEL: > TLV-TWA:");
}

}  // namespace
}  // namespace tarvelo
