/*
 * Checks which series, titles, scale and fonts ApplyChartLayout() gives the chart. The
 * parameterized test sets the concentration flags, puts recognizable leftovers into the chart,
 * applies the layout and reads everything back, so it sees both what changes and what must be left
 * alone. The second test repeats the call for three system languages and compares fonts.
 */
#include "MainViews.h"

#include "views/ChartLayout.h"

#include <gtest/gtest.h>

#include <array>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// One set of flags with the chart expected from it. Both arrays are indexed by series number: 0
// and 4 are the relative series, 1, 2, 3 and 5 the mass series.
struct LayoutCase {
    const char* name;
    bool relativeC, relativeIntegrated, massC;
    std::array<bool, 6> active;
    std::array<const char*, 6> titles;
    double maximum;
    double increment;
    const char* axisTitle;
};

// GoogleTest finds this by the argument's namespace and prints the case's name; otherwise it would
// dump the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

// "earlier" is the title the test itself sets beforehand, so it marks a series whose title the
// layout must not touch.
constexpr std::array<const char*, 6> kRelativeTitles{"Relative Concentration[CPM]",
                                                     "earlier",
                                                     "earlier",
                                                     "earlier",
                                                     "Relative Concentration(Integrated Value)",
                                                     "earlier"};
constexpr std::array<const char*, 6> kMassTitles{"earlier",
                                                 "Mass Concentration(C) [mg/m3]",
                                                 "Mass Concentration(TWA) [mg/m3]",
                                                 "Mass Concentration(STEL) [mg/m3]",
                                                 "earlier",
                                                 "Mass Concentration(Integrated value)[mg/m3]"};

// GoogleTest builds a new fixture for each case, so no chart or flag carries over from one to the
// next.
class ChartLayoutTest : public ::testing::TestWithParam<LayoutCase>, protected MainViews {};

TEST_P(ChartLayoutTest, ShowsTheChosenSeriesOnTheirScale)
{
    const LayoutCase& c = GetParam();
    ApplicationState& s = env.state;
    // These stay off in all cases, so MassCFlg alone has to bring up the four mass series.
    s.MassIntegratedFlg = s.MassTWAFlg = s.MassSTELFlg = kFalse;
    s.RelativeCFlg = c.relativeC ? kTrue : kFalse;
    s.RelativeIntegratedFlg = c.relativeIntegrated ? kTrue : kFalse;
    s.MassCFlg = c.massC ? kTrue : kFalse;
    // What an earlier layout left: the series with no chosen series keep it.
    for (int k = 0; k < Chart::kSeriesCount; ++k) {
        // Series 0, 2 and 4 start active. The relative layout must then switch 2 off, the mass
        // layout must switch 0 and 4 off and 1, 3 and 5 on, and with nothing chosen the pattern
        // must survive as it is.
        chart.setSeriesActive(k, k % 2 == 0);
        chart.setSeriesTitle(k, "earlier");
    }
    // Both settings start as the opposite of what is expected below, so the checks cannot pass
    // unless the layout sets them.
    chart.setZoomMode(true);
    chart.setHorizontalScrollAllowed(false);

    ApplyChartLayout(s, chart, grid, env.clock);

    for (int k = 0; k < Chart::kSeriesCount; ++k) {
        EXPECT_EQ(chart.seriesActive(k), c.active[k]) << "series " << k;
        EXPECT_EQ(chart.seriesTitle(k), c.titles[k]) << "series " << k;
    }
    EXPECT_EQ(chart.leftMinimum(), 0);
    EXPECT_EQ(chart.leftMaximum(), c.maximum);
    EXPECT_EQ(chart.leftAxisIncrement(), c.increment);
    EXPECT_EQ(chart.leftAxisTitle(), c.axisTitle);
    EXPECT_EQ(chart.headerText(), "[Concentration]");
    EXPECT_FALSE(chart.zoomMode());
    EXPECT_TRUE(chart.horizontalScrollAllowed());
    // The test clock stands at 13:45:07; the axis holds the time of day alone.
    EXPECT_NEAR(chart.bottomMinimum(), ToDayFraction(QTime(13, 45, 7)), 1e-9);
    // The axis counts in days, so the visible span is 0.00012 x 86400 = 10.368 seconds. The
    // tolerance absorbs the rounding of subtracting two fractions near 0.573.
    EXPECT_NEAR(chart.bottomMaximum() - chart.bottomMinimum(), 0.00012, 1e-12);
    EXPECT_EQ(chart.bottomAxisLabel(chart.bottomMinimum()), "13:45:07");
    EXPECT_EQ(grid.rowCount(), 10);
}

// The second case sets a relative and a mass flag together to fix which one wins. The last sets
// none: the series stay as they were, yet the scale and axis title are those of the mass layout.
// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Flags, ChartLayoutTest,
                         ::testing::Values(LayoutCase{"RelativeConcentrationBringsTheBars",
                                                      true,
                                                      false,
                                                      false,
                                                      {true, false, false, false, true, false},
                                                      kRelativeTitles,
                                                      50,
                                                      1,
                                                      "Relative Concentration[CPM]"},
                                           LayoutCase{"RelativeWinsOverMass",
                                                      false,
                                                      true,
                                                      true,
                                                      {true, false, false, false, true, false},
                                                      kRelativeTitles,
                                                      50,
                                                      1,
                                                      "Relative Concentration[CPM]"},
                                           LayoutCase{"MassShowsItsFourSeries",
                                                      false,
                                                      false,
                                                      true,
                                                      {false, true, true, true, false, true},
                                                      kMassTitles,
                                                      0.01,
                                                      0.001,
                                                      "Mass Concentration[mg/m3]"},
                                           LayoutCase{
                                               "NothingChosenKeepsTheSeries",
                                               false,
                                               false,
                                               false,
                                               {true, false, true, false, true, false},
                                               {"earlier", "earlier", "earlier", "earlier", "earlier", "earlier"},
                                               0.01,
                                               0.001,
                                               "Mass Concentration[mg/m3]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChartLayoutFonts, FollowTheSystemLanguage)
{
    // legend is the expected legend size; other is the expected size of the header and left axis
    // labels, where -1 means that the layout leaves their sizes alone.
    for (const auto& [language, legend, other] :
         {std::tuple{"English", 8, -1}, std::tuple{"Japanese", 10, -1}, std::tuple{"Chinese", 8, 8}}) {
        SCOPED_TRACE(language);
        // Fresh views for each language, so that sizes set for one cannot pass for the result of
        // the next.
        MainViews views;
        views.env.state.SystemLanguageName = language;
        const int headerBefore = views.chart.headerFont().pointSize();
        // A known size to recognize afterwards: English and Japanese must keep the 11, Chinese
        // must replace it with 8.
        views.chart.setLeftAxisLabelFont(QFont("Sans", 11));
        ApplyChartLayout(views.env.state, views.chart, views.grid, views.env.clock);
        EXPECT_EQ(views.chart.legendFont().pointSize(), legend);
        EXPECT_EQ(views.chart.headerFont().pointSize(), other < 0 ? headerBefore : other);
        EXPECT_EQ(views.chart.leftAxisLabelFont().pointSize(), other < 0 ? 11 : other);
        // The family is the same for all three languages. QFont::family() returns the requested
        // name, so this holds even where that font is not installed.
        for (const QFont& font :
             {views.chart.legendFont(), views.chart.headerFont(), views.chart.leftAxisLabelFont(),
              views.chart.leftAxisTitleFont(), views.chart.bottomAxisLabelFont(), views.grid.font()})
            EXPECT_EQ(font.family(), "MS PGothic");
    }
}

}  // namespace
