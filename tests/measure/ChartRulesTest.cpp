/*
 * Checks the rules that move the measurement chart's axes, draw its alarm lines and scroll the
 * sample table. The rules take the current range or state and return a new value, and an empty
 * optional means that nothing is to change or be drawn. Times are day numbers, so a second is
 * 1/86400 and the windows are fractions of a day. The chart mode, worked out from the display
 * flags, decides which scale and which headroom apply.
 */
#include "common/ApplicationState.h"
#include "measure/ChartRules.h"
#include "i18n/StringIds.h"
#include "platform/LocaleSource.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tarvelo;

namespace {

double At(int h, int m, int s, int ms = 0)
{
    // The date is fixed, so two results differ by the time of day alone.
    return ToDayNumber(QDateTime(QDate(2025, 5, 17), QTime(h, m, s, ms)));
}

constexpr double kTolerance = 1e-9;  // about 0.1 ms

TEST(TimeAxis, OpensAWindowAtSampleOneAndScrollsWithTheNewest)
{
    // The window of 0.007 day is 604.8 s, or 10 min 4.8 s. Sample 1 at 10:00:00 therefore opens an
    // axis that ends at 10:10:04.8, whatever range was there before.
    const double window = TimeWindowFor(2);  // 10 to 99 s
    const AxisRange idle{0.41, 0.41012};     // the starting layout: a time of day without a date
    const AxisRange first = NextTimeAxis(1, At(10, 0, 0), window, idle);
    EXPECT_NEAR(first.minimum, At(10, 0, 0), kTolerance);
    EXPECT_NEAR(first.maximum, At(10, 10, 4, 800), kTolerance);

    EXPECT_EQ(NextTimeAxis(2, At(10, 10, 0), window, first), first) << "still inside the window";
    // 10:10:10 lies past the right edge, so the axis moves until the new sample is at its end:
    // 10:10:10 less 10 min 4.8 s starts it at 10:00:05.2.
    const AxisRange moved = NextTimeAxis(3, At(10, 10, 10), window, first);
    EXPECT_NEAR(moved.minimum, At(10, 0, 5, 200), kTolerance);
    EXPECT_NEAR(moved.maximum, At(10, 10, 10), kTolerance);
}

TEST(TimeAxis, WindowGrowsWithTheDigitsOfTheInterval)
{
    // In clock time the windows are 51.84 s, 10 min 4.8 s, 57.6 min and 4.8 h, for intervals
    // written with one to four digits of seconds.
    EXPECT_EQ(TimeWindowFor(1), 0.0006);
    EXPECT_EQ(TimeWindowFor(2), 0.007);
    EXPECT_EQ(TimeWindowFor(3), 0.04);
    EXPECT_EQ(TimeWindowFor(4), 0.2);
}

// One point set against the axis maximum in force; an empty widened means the axis stays as it is.
struct WidenCase {
    const char* name;
    ChartMode mode;
    double value;
    double maximum;
    std::optional<double> widened;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const WidenCase& c, std::ostream* os)
{
    *os << c.name;
}

class WidenedLineAxisTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenedLineAxisTest, LeavesHeadroomAboveTheNewPoint)
{
    const WidenCase& c = GetParam();
    const auto widened = WidenedLineAxis(c.mode, c.value, c.maximum);
    // An assertion, not an expectation: the comparison below reads both optionals, so they must
    // agree on holding a value.
    ASSERT_EQ(widened.has_value(), c.widened.has_value());
    if (widened) {
        EXPECT_DOUBLE_EQ(*widened, *c.widened);
    }
}

// In relative mode the axis widens once 1.3 times the value passes the maximum, even if the value
// itself does not: 110 needs 143 and 130 is too small, while 40 needs exactly 52 and fits. 41
// gives 53.3, kept as 53. In mass mode the point must first reach the maximum, and the new one is
// 1.2 times the value.
INSTANTIATE_TEST_SUITE_P(Points, WidenedLineAxisTest,
                         ::testing::Values(WidenCase{"Cpm100Over50", ChartMode::Relative, 100, 50, 130},
                                           WidenCase{"Cpm110Over130", ChartMode::Relative, 110, 130, 143},
                                           WidenCase{"Cpm100Under143", ChartMode::Relative, 100, 143, std::nullopt},
                                           WidenCase{"CpmHeadroomJustFits", ChartMode::Relative, 40, 52, std::nullopt},
                                           WidenCase{"CpmHeadroomInWholeCounts", ChartMode::Relative, 41, 52, 53},
                                           WidenCase{"MassAtTheMaximum", ChartMode::Mass, 0.01, 0.01, 0.012},
                                           WidenCase{"MassBelowTheMaximum", ChartMode::Mass, 0.0099, 0.01,
                                                     std::nullopt},
                                           WidenCase{"NothingShown", ChartMode::Neither, 1000, 0.01, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarAxis, WidensWhenABarPassesTheMaximum)
{
    // Bars get the same factor of 1.3 in whole counts, 51 giving 66.3 and so 66, but they must
    // first pass the maximum: 50 on an axis of 50 changes nothing.
    EXPECT_EQ(WidenedBarAxis(5000, 50), 6500);
    EXPECT_EQ(WidenedBarAxis(50, 50), std::nullopt);
    EXPECT_EQ(WidenedBarAxis(51, 50), 66);
}

TEST(StartScale, FollowsTheMode)
{
    EXPECT_EQ(LeftAxisStartScale(ChartMode::Relative), (AxisRange{0, 50}));
    EXPECT_EQ(LeftAxisStartScale(ChartMode::Mass), (AxisRange{0, 0.01}));
    EXPECT_EQ(LeftAxisStartScale(ChartMode::Neither), std::nullopt);
}

TEST(Mode, RelativeFlagsWinOverMassFlags)
{
    ApplicationState state;
    EXPECT_EQ(ModeOf(state), ChartMode::Neither);
    state.MassSTELFlg = kTrue;
    EXPECT_EQ(ModeOf(state), ChartMode::Mass);
    // The mass flag is still set here, so the result shows precedence and not just the last flag
    // set.
    state.RelativeIntegratedFlg = kTrue;
    EXPECT_EQ(ModeOf(state), ChartMode::Relative);
}

TEST(IntegratedView, ShrinksTheAxisAtTheSampleAfterItIsSwitchedOff)
{
    // 0 is a box never switched on, 1 needs no rescale, and 2 is switched off with the shrink
    // still due. The rescale hands back state 1, so the shrink happens once; switching the box on
    // again while in state 2 cancels it.
    qint16 view = 0;
    view = IntegratedViewAfterClick(view, false);
    EXPECT_EQ(view, 0) << "clearing an untouched box changes nothing";
    view = IntegratedViewAfterClick(view, true);
    EXPECT_EQ(view, 1);
    EXPECT_EQ(IntegratedViewRescale(view, ChartMode::Relative, 5000), std::nullopt) << "still on";
    view = IntegratedViewAfterClick(view, false);
    EXPECT_EQ(view, 2);
    EXPECT_EQ(IntegratedViewRescale(view, ChartMode::Mass, 5000), std::nullopt) << "only the relative chart";
    EXPECT_EQ(IntegratedViewRescale(view, ChartMode::Relative, 50), std::nullopt) << "not above 50";
    const auto shrink = IntegratedViewRescale(view, ChartMode::Relative, 5000);
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->maximum, 50);
    EXPECT_EQ(shrink->state, 1);
    EXPECT_EQ(IntegratedViewAfterClick(2, true), 1);
}

TEST(AlarmLines, AppearOnceTheAxisReachesTheirValue)
{
    ApplicationState state;
    state.TWA_Alarm = 0.05;
    state.STEL_Alarm = 0.1;
    state.C_Alarm = 0.2;
    state.AlarmTWAFlg = state.AlarmSTELFlg = state.AlarmCFlg = kTrue;
    EXPECT_TRUE(AlarmLinesToDraw(state, ChartMode::Mass, 0.01).empty());
    // The comparison includes equality: an axis ending exactly at 0.05 already shows the line for
    // 0.05.
    EXPECT_EQ(AlarmLinesToDraw(state, ChartMode::Mass, 0.05),
              (std::vector<AlarmLine>{{0.05, Qt::DashDotLine, kStrAlarmLineTwa}}));
    EXPECT_EQ(AlarmLinesToDraw(state, ChartMode::Mass, 0.3),
              (std::vector<AlarmLine>{{0.05, Qt::DashDotLine, kStrAlarmLineTwa},
                                      {0.1, Qt::DashLine, kStrAlarmLineStel},
                                      {0.2, Qt::SolidLine, kStrAlarmLineC}}));
    EXPECT_TRUE(AlarmLinesToDraw(state, ChartMode::Relative, 50).empty()) << "no lines over CPM";
    state.AlarmSTELFlg = kFalse;
    EXPECT_EQ(
        AlarmLinesToDraw(state, ChartMode::Mass, 0.3),
        (std::vector<AlarmLine>{{0.05, Qt::DashDotLine, kStrAlarmLineTwa}, {0.2, Qt::SolidLine, kStrAlarmLineC}}));
}

TEST(ViewGuard, KeepsTheViewFromStartingBeforeTheFirstSample)
{
    const double first = At(10, 0, 0);
    // The guarded view does not keep the old width of 0.007. It starts at the first sample and
    // spans 0.0006 day, the smallest time window.
    const auto guarded = GuardedView({first - 0.001, first + 0.006}, first);
    ASSERT_TRUE(guarded);
    EXPECT_EQ(guarded->minimum, first);
    EXPECT_NEAR(guarded->maximum, first + 0.0006, kTolerance);
    EXPECT_EQ(GuardedView({first, first + 0.006}, first), std::nullopt);
}

TEST(TableRows, ScrollOnceMoreThanSixSamplesExist)
{
    // Six rows are visible, so the first one is the sample number less 5, but at least 1: for
    // 65500 samples the rows 65495 to 65500 show.
    EXPECT_EQ(FirstVisibleRowFor(1), 1) << "a new measurement starts at the top, wherever the last one ended";
    EXPECT_EQ(FirstVisibleRowFor(6), 1);
    EXPECT_EQ(FirstVisibleRowFor(7), 2);
    EXPECT_EQ(FirstVisibleRowFor(65500), 65495);
}

TEST(SampleClock, JoinsTheDateWithTheTimeOfDay)
{
    const FixedLocaleSource locale;
    EXPECT_NEAR(SampleClock(locale, "2025/05/17", "14:05:30"), At(14, 5, 30), kTolerance);
    EXPECT_NEAR(SampleClock(locale, "2025/05/17", "9:05:30"), At(9, 5, 30), kTolerance);
    // The date survives an unreadable time, so the sample lands on midnight of its own day.
    EXPECT_EQ(SampleClock(locale, "2025/05/17", "garbage"), At(0, 0, 0)) << "an unreadable time counts as 0";
}

}  // namespace
