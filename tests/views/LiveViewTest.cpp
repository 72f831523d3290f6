/*
 * Feeds hand-made samples to a live view and checks which points, axis ranges and alarm lines come
 * out. The fixture prepares the series and the starting scale; sample() then writes the next table
 * entry and passes it to the view. The checks read the chart back through its getters or search
 * the pixels of a rendered image. Tests steer the view through env.state, and after a change
 * between mass and CPM display they call prepareSeries and applyLeftAxisStartScale again before
 * the next sample.
 */
#include "MainViews.h"

#include "i18n/StringTable.h"
#include "views/ChartLayout.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Times are day numbers, so 1e-9 is about 0.09 milliseconds.
constexpr double kTolerance = 1e-9;
constexpr qint16 kTenSecondDigits = 2;

class LiveViewTest : public ::testing::Test, protected MainViews {
protected:
    LiveViewTest()
    {
        // sample() relies on this room and does not grow the table; the longest test draws 90
        // samples.
        env.state.Table.Allocate(100);
        ApplyChartLayout(env.state, chart, grid, env.clock);
        view.prepareSeries();
        view.applyLeftAxisStartScale();
    }

    // The sampling cycle's drawing of sample i, ten seconds after the one before, from 10:00:00.
    void sample(double relative, double mass, double relativeSum = 0)
    {
        MeasurementTable& t = env.state.Table;
        // Entries count from 1, so the count is raised before it is used as the index.
        const qint32 i = ++t.DataCount;
        const auto k = static_cast<std::size_t>(i);
        t.RelativeCData[k] = relative;
        t.MassCData[k] = t.MassTWAData[k] = t.MassSTELData[k] = t.MassIntegratedData[k] = mass;
        t.RelativeIntegratedData[k] = relativeSum;
        Sample drawn = SampleOf(t, i);
        // The table's time text is not filled here, so the clock is set by hand. Sample 62 lies 61
        // * 10 = 610 seconds after the first, at 10:10:10.
        drawn.clock = At(10, 0, 0) + (i - 1) * 10.0 / 86400;
        view.showSample(drawn, kTenSecondDigits);
    }

    // Repeats the constructor's layout, series and scale steps once the flags are set. The mass
    // flags stay on, and the relative ones are expected to win.
    void relativeMode()
    {
        ApplicationState& s = env.state;
        s.RelativeCFlg = s.RelativeIntegratedFlg = kTrue;
        ApplyChartLayout(s, chart, grid, env.clock);
        view.prepareSeries();
        view.applyLeftAxisStartScale();
    }

    // Rows of the chart image with long runs of alarm red: the horizontal alarm lines.
    int redLines()
    {
        const QImage image = chart.renderImage(QSize(800, 500));
        int lines = 0;
        for (int y = 0; y < image.height(); ++y) {
            int red = 0;
            // Only pure red counts, anywhere in the row. More than 100 of the 800 pixels are
            // needed, which keeps small red marks out; a line two pixels thick would count twice.
            for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0);
            lines += red > 100;
        }
        return lines;
    }
};

TEST_F(LiveViewTest, SampleOneReplacesThePlaceholders)
{
    for (int k = 0; k < Chart::kSeriesCount; ++k) {
        ASSERT_EQ(chart.pointCount(k), 1);
        EXPECT_EQ(chart.point(k, 0), QPointF(0, 1000));
    }
    sample(3, 0.004);
    for (const int k : {1, 2, 3, 5}) {
        ASSERT_EQ(chart.pointCount(k), 1) << k;
        EXPECT_NEAR(chart.point(k, 0).x(), At(10, 0, 0), kTolerance);
        EXPECT_EQ(chart.point(k, 0).y(), 0.004);
    }
    EXPECT_EQ(chart.point(0, 0), QPointF(0, 1000)) << "the relative series is not drawn in mass mode";
    sample(3, 0.005);
    EXPECT_EQ(chart.pointCount(1), 2);
    EXPECT_EQ(chart.pointCount(0), 1);
}

TEST_F(LiveViewTest, TimeAxisStartsAtSampleOneAndScrolls)
{
    sample(0, 0);
    EXPECT_NEAR(chart.bottomMinimum(), At(10, 0, 0), kTolerance);
    // The visible span is 0.007 days, or 604.8 seconds.
    EXPECT_NEAR(chart.bottomMaximum(), At(10, 10, 4, 800), kTolerance);
    EXPECT_NEAR(env.state.FirstSampleTime, At(10, 0, 0), kTolerance);
    while (env.state.Table.DataCount < 62) sample(0, 0);  // the last one at 10:10:10
    // Once a sample passes the right edge, the axis keeps its width and ends at that sample: 610 -
    // 604.8 = 5.2 seconds.
    EXPECT_NEAR(chart.bottomMinimum(), At(10, 0, 5, 200), kTolerance);
    EXPECT_NEAR(chart.bottomMaximum(), At(10, 10, 10), kTolerance);
}

TEST_F(LiveViewTest, LeftAxisWidensWithTheSamples)
{
    EXPECT_EQ(chart.leftMaximum(), 0.01);
    // A mass value that just reaches the maximum already widens the axis, to 20 % above the value.
    sample(0, 0.01);
    EXPECT_DOUBLE_EQ(chart.leftMaximum(), 0.012);

    env.state.RelativeIntegratedFlg = kFalse;
    env.state.RelativeCFlg = kTrue;
    view.prepareSeries();
    view.applyLeftAxisStartScale();
    EXPECT_EQ(chart.leftMaximum(), 50);
    // CPM values get 30 % of headroom: 100 gives 130 and 110 gives 143. A smaller value afterwards
    // does not narrow the axis.
    sample(100, 0);
    EXPECT_EQ(chart.leftMaximum(), 130);
    sample(110, 0);
    EXPECT_EQ(chart.leftMaximum(), 143);
    sample(100, 0);
    EXPECT_EQ(chart.leftMaximum(), 143);
}

TEST_F(LiveViewTest, ClearingTheIntegratedViewShrinksTheAxisAtTheNextSample)
{
    relativeMode();
    sample(10, 0, 4000);
    EXPECT_EQ(chart.leftMaximum(), 5200) << "the bars widen the axis";
    view.integratedViewClicked(true);
    EXPECT_EQ(env.state.BarGraphViewFlg, 1);
    view.integratedViewClicked(false);
    EXPECT_EQ(env.state.BarGraphViewFlg, 0);
    EXPECT_EQ(chart.leftMaximum(), 5200) << "nothing happens at once";
    // Without the bars, 10 * 1.3 = 13 fits the starting 50; with them the maximum would be 4010 *
    // 1.3 = 5213.
    sample(10, 0, 4010);
    EXPECT_EQ(chart.leftMaximum(), 50);
    EXPECT_EQ(view.integratedViewState(), 1);
    EXPECT_EQ(chart.pointCount(4), 2) << "the bars stay";
}

TEST_F(LiveViewTest, AlarmLinesAppearOnceTheAxisPassesTheirValue)
{
    env.state.TWA_Alarm = 0.05;
    env.state.STEL_Alarm = 0.08;
    env.state.C_Alarm = 0.5;
    EXPECT_EQ(redLines(), 0) << "axis 0..0.01";
    sample(0, 0.045);  // widens the axis to 0.054
    EXPECT_EQ(redLines(), 1) << "the TWA line only";
    sample(0, 0.1);  // widens to 0.12
    EXPECT_EQ(redLines(), 2);
    // redLines() renders a new image at each call, so the changed flag shows without another
    // sample.
    env.state.AlarmSTELFlg = kFalse;
    EXPECT_EQ(redLines(), 1);

    relativeMode();
    // This range holds all three alarm values, so the lines are missing because of the mode and
    // not the scale.
    chart.setLeftAxis(0, 1);
    EXPECT_EQ(redLines(), 0) << "no alarm lines over CPM";
}

// Dense data through an alarm line's name leave it readable: the name sits on a plate of its own
// over the series, so no pixel of a series' line shows among its letters.
TEST_F(LiveViewTest, AlarmLineNamesStayAboveDenseData)
{
    env.state.TWA_Alarm = 0.05;
    env.state.STEL_Alarm = 0.08;
    env.state.C_Alarm = 0.5;
    // The zigzag crosses the 0.05 and 0.08 lines at each step, and 90 samples more than fill the
    // visible span. The axis ends at 0.11 * 1.2 = 0.132, below the 0.5 line.
    for (int i = 0; i < 90; ++i) sample(0, i % 2 == 0 ? 0.02 : 0.11);
    const QImage image = chart.renderImage(QSize(800, 500));
    // The letters are dark red (the alarm lines are pure red); the lowest name is TLV-TWA's.
    const auto isLetter = [](const QColor& c) {
        // Red from 111 to 189 matches; the lines' 255 is 105 away from 150 and falls out.
        return std::abs(c.red() - 150) < 40 && c.green() < 60 && c.blue() < 60;
    };
    int lowest = -1;
    // Rows run downwards, so the last match is the lowest row with a letter.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isLetter(image.pixelColor(x, y))) lowest = y;
    ASSERT_GE(lowest, 0) << "the alarm lines' names are drawn";
    QRect name;
    // Joining only the eleven rows up to the lowest letter limits the box to the lowest name.
    for (int y = std::max(0, lowest - 10); y <= lowest; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isLetter(image.pixelColor(x, y))) name |= QRect(x, y, 1, 1);
    ASSERT_GE(name.width(), 20) << "a whole name, not a stray pixel";
    int seriesPixels = 0;
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x)
            for (const int k : {LiveView::kMassSeries, LiveView::kTwaSeries, LiveView::kStelSeries})
                seriesPixels += image.pixelColor(x, y) == Chart::Styles()[static_cast<std::size_t>(k)].color;
    EXPECT_EQ(seriesPixels, 0) << "in the name's box " << name.width() << " x " << name.height();
}

TEST_F(LiveViewTest, ViewGuardKeepsTheFirstSampleInView)
{
    sample(0, 0);
    sample(0, 0);
    const QPoint centre = chart.plot().axisRect()->rect().center();
    QWheelEvent scrollBack(centre, chart.plot().mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::ShiftModifier, Qt::NoScrollPhase, false);
    // sendEvent returns after the plot has handled the wheel step, so the axis can be read at
    // once.
    QCoreApplication::sendEvent(&chart.plot(), &scrollBack);
    EXPECT_NEAR(chart.bottomMinimum(), At(10, 0, 0), kTolerance);
    // 0.0006 days are 51.84 seconds, so the view is narrower than before the scroll but still
    // starts at sample one.
    EXPECT_NEAR(chart.bottomMaximum(), At(10, 0, 0) + 0.0006, kTolerance);
}

TEST_F(LiveViewTest, ZoomButtonSwitchesByItsCaption)
{
    QWidget window;
    QPushButton command4(ResString(env.state, 226), &window);
    view.zoomButtonClicked(command4, window);
    EXPECT_TRUE(chart.zoomMode());
    EXPECT_EQ(command4.text(), "Zoom Off");
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);

    view.zoomButtonClicked(command4, window);
    EXPECT_FALSE(chart.zoomMode());
    EXPECT_EQ(command4.text(), "Zoom On");
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    // Zoom mode is entered again so that switchZoomOff has something to end.
    view.zoomButtonClicked(command4, window);
    view.switchZoomOff(command4);
    EXPECT_FALSE(chart.zoomMode());
    EXPECT_EQ(command4.text(), "Zoom On");
}

}  // namespace
