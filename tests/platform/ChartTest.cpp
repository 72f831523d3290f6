/*
 * Drives the chart widget through its public calls and through wheel and mouse events sent to the
 * plot inside it. The fixture gives each test a fresh chart of fixed size with a ten minute time
 * axis and a value axis from 0 to 10, so expected ranges can be worked out by hand. Many tests
 * pair an action with something that can be counted, such as redraws, viewChanged signals, points
 * held or calls of the drawing hook, and compare the count before and after.
 */
#include "platform/Chart.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <vector>

using namespace tarvelo;

namespace {

// Times are days counted from 1899-12-30 with the time of day as the fraction, so kDay is midnight
// and kDay + 0.5 is noon of that date.
const double kDay = 45794;  // 2025-05-17
constexpr double kSecond = 1.0 / 86400;

class ChartTest : public ::testing::Test {
protected:
    ChartTest()
    {
        chart.resize(800, 500);
        // The axis runs from 12:00:00 to 12:10:00. The zoom test compares against these limits as
        // literals, so a change here has to be made there too.
        chart.setBottomAxis(kDay + 0.5, kDay + 0.5 + 600 * kSecond);
        chart.setLeftAxis(0, 10);
    }

    // Sends a wheel turn of the given notches to the middle of the plotting area.
    void turnWheel(int notches)
    {
        // The event goes to the inner plot, so the position is in that widget's own coordinates.
        const QPoint centre = chart.plot().axisRect()->rect().center();
        // Qt measures wheel turns in eighths of a degree and a usual notch is 15 degrees, hence
        // 120 for each notch.
        QWheelEvent event(centre, chart.plot().mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the ranges can be read right after a
        // turn.
        QCoreApplication::sendEvent(&chart.plot(), &event);
    }

    Chart chart;
};

TEST_F(ChartTest, RedrawsOnceAfterTheOutermostUpdate)
{
    QCoreApplication::processEvents();  // the chart takes its size and draws
    const int before = chart.redrawCount();
    chart.beginUpdate();
    chart.beginUpdate();
    for (int n = 0; n < 100; ++n) chart.addPoint(1, kDay + 0.5 + n * kSecond, n);
    chart.endUpdate();
    EXPECT_EQ(chart.redrawCount(), before) << "still suspended";
    // The outermost call must draw at once, before the event loop runs. Processing events
    // afterwards shows that it did not queue a second redraw as well.
    chart.endUpdate();
    EXPECT_EQ(chart.redrawCount(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.redrawCount(), before + 1) << "nothing left queued";
    EXPECT_EQ(chart.pointCount(1), 100);
}

TEST_F(ChartTest, AddsPointsInOneGoAsOneByOne)
{
    const struct {
        const char* name;
        std::vector<QPointF> before;
        std::vector<double> x, y;
    } cases[] = {
        {"onto an empty series", {}, {1, 2, 2, 3}, {10, 20, 21, 30}},
        {"after a placeholder", {{0, 1000}}, {1, 2, 3}, {10, 20, 30}},
        {"keys going back", {}, {3, 1, 2}, {30, 10, 20}},
        {"into the points held", {{1, 1}, {5, 5}}, {2, 5, 6}, {2, 50, 6}},
        {"more keys than values", {}, {1, 2, 3}, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chart oneByOne;
        // The fixture's chart is reused for each case and must be emptied, while its counterpart
        // is built anew.
        chart.clearSeries(0);
        for (const QPointF& p : c.before) {
            chart.addPoint(0, p.x(), p.y());
            oneByOne.addPoint(0, p.x(), p.y());
        }
        chart.addPoints(0, c.x, c.y);
        // The expected points come from addPoint itself, so the test fixes that both ways agree.
        // Surplus keys are left out: 3 keys with 2 values add 2 points.
        for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i) oneByOne.addPoint(0, c.x[i], c.y[i]);
        ASSERT_EQ(chart.pointCount(0), oneByOne.pointCount(0));
        for (int i = 0; i < chart.pointCount(0); ++i) EXPECT_EQ(chart.point(0, i), oneByOne.point(0, i)) << i;
    }
}

TEST_F(ChartTest, RemovesTheFirstPointOnly)
{
    chart.addPoint(4, 0, 1000);
    chart.addPoint(4, kDay + 0.5, 3);
    chart.addPoint(4, kDay + 0.5 + kSecond, 3);
    chart.removeFirstPoint(4);
    ASSERT_EQ(chart.pointCount(4), 2);
    EXPECT_EQ(chart.point(4, 0), QPointF(kDay + 0.5, 3));
    chart.clearSeries(4);
    // The series is empty by now, and removing from it must leave it empty.
    chart.removeFirstPoint(4);
    EXPECT_EQ(chart.pointCount(4), 0);
}

TEST_F(ChartTest, ListsTheActiveSeriesInTheLegendInIndexOrder)
{
    for (int k = 0; k < Chart::kSeriesCount; ++k) chart.setSeriesTitle(k, QStringLiteral("series %1").arg(k));
    // Series 0 is taken out and put back, and must return to the front. Plain appending would give
    // 1, 2, 3, 5, 0.
    chart.setSeriesActive(0, false);
    chart.setSeriesActive(4, false);
    chart.setSeriesActive(0, true);
    QStringList legend;
    for (int item = 0; item < chart.plot().legend->itemCount(); ++item)
        legend << static_cast<QCPPlottableLegendItem*>(chart.plot().legend->item(item))->plottable()->name();
    EXPECT_EQ(legend, (QStringList{"series 0", "series 1", "series 2", "series 3", "series 5"}));
    EXPECT_FALSE(chart.seriesActive(4));
}

TEST_F(ChartTest, LabelsTheTimeAxisWithTheWindowsPicture)
{
    chart.setBottomAxisTimeFormat("hh:nn:ss");
    // 0.75 of a day is 18:00:00, and 65 seconds more make 18:01:05.
    EXPECT_EQ(chart.bottomAxisLabel(kDay + 0.75 + 65 * kSecond), "18:01:05");
}

TEST_F(ChartTest, ProgramChangesOfTheRangeAreNoNewsToTheViewGuard)
{
    QSignalSpy spy(&chart, &Chart::viewChanged);
    chart.setBottomAxis(kDay + 0.6, kDay + 0.7);
    chart.setLeftAxisMaximum(20);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ChartTest, WheelScrollsTheTimeAxisWhenAllowed)
{
    QSignalSpy spy(&chart, &Chart::viewChanged);
    const double width = chart.bottomMaximum() - chart.bottomMinimum();
    const double before = chart.bottomMinimum();
    turnWheel(1);
    // A notch forward moves the window a tenth of its width towards earlier times: 60 of 600
    // seconds, from 12:00:00 to 11:59:00.
    EXPECT_NEAR(chart.bottomMinimum(), before - 0.1 * width, 1e-12);
    EXPECT_EQ(spy.count(), 1);

    chart.setHorizontalScrollAllowed(false);
    turnWheel(1);
    EXPECT_NEAR(chart.bottomMinimum(), before - 0.1 * width, 1e-12) << "scrolling is off";
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ChartTest, UndoZoomGoesBackToTheRangesBeforeZooming)
{
    chart.show();
    // The mouse positions below are derived from the axis rectangle, so the window must be on
    // screen and drawn before that is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.redraw();
    chart.setZoomMode(true);
    QSignalSpy spy(&chart, &Chart::viewChanged);
    const QRect area = chart.plot().axisRect()->rect();
    // The drag starts 100 pixels right of the left edge and 50 below the top, so the lower time
    // limit must rise and the upper value limit must fall.
    QTest::mousePress(&chart.plot(), Qt::LeftButton, Qt::NoModifier, area.topLeft() + QPoint(100, 50));
    QTest::mouseMove(&chart.plot(), area.topLeft() + QPoint(300, 200));
    QTest::mouseRelease(&chart.plot(), Qt::LeftButton, Qt::NoModifier, area.topLeft() + QPoint(300, 200));
    ASSERT_TRUE(chart.zoomed());
    EXPECT_GT(chart.bottomMinimum(), kDay + 0.5);
    EXPECT_LT(chart.leftMaximum(), 10);
    EXPECT_GE(spy.count(), 1) << "a zoom changes the view";

    spy.clear();
    chart.undoZoom();
    EXPECT_DOUBLE_EQ(chart.bottomMinimum(), kDay + 0.5);
    EXPECT_DOUBLE_EQ(chart.leftMaximum(), 10);
    EXPECT_FALSE(chart.zoomed());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ChartTest, DrawsTheAfterDrawHookOnEveryOutput)
{
    int calls = 0;
    chart.setAfterDraw([&](const ChartCanvas& canvas) {
        ++calls;
        canvas.painter().setPen(QPen(Qt::magenta, 3));
        canvas.painter().drawLine(canvas.toScreen(canvas.bottomMinimum(), 5),
                                  canvas.toScreen(canvas.bottomMaximum(), 5));
    });
    const QImage image = chart.renderImage(QSize(640, 400));
    ASSERT_EQ(image.size(), QSize(640, 400));
    EXPECT_GE(calls, 1);
    int magenta = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) magenta += image.pixelColor(x, y) == QColor(Qt::magenta);
    // The line is 3 pixels wide, so about 134 columns of it are enough to pass 400.
    EXPECT_GT(magenta, 400) << "the hook's line is in the image";

    QTemporaryDir dir;
    // Taken after the image was rendered, so that only the calls made by printing count below.
    const int before = calls;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    ASSERT_TRUE(chart.print(printer));
    EXPECT_GT(calls, before);
    QFile printed(dir.filePath("chart.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");

    ASSERT_TRUE(chart.savePdf(dir.filePath("saved.pdf"), QSize(640, 400)));
    EXPECT_GT(QFileInfo(dir.filePath("saved.pdf")).size(), 1000);
}

}  // namespace
