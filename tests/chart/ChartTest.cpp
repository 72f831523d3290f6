/*
 * Drives a Chart as the program and a user would and reads the result back from its ranges, its
 * points, its QCustomPlot and the pixels it draws. Times on the bottom axis are days with a
 * fraction. Wheel, mouse and key events go to the real widgets, so tests that depend on the layout
 * show or redraw the chart first. viewChanged is expected after a user's gesture or undoZoom(),
 * not after the program sets a range. Other tests draw an image and then check that the screen has
 * kept its own look.
 */
#include "chart/Chart.h"

#include <gtest/gtest.h>

#include <array>

#include <qcustomplot.h>

#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace tarvelo;

namespace {

// A whole number is midnight, so kDay + 0.5 is noon and kDay + 0.75 is 18:00.
const double kDay = 45794;  // 2025-05-17
constexpr double kSecond = 1.0 / 86400;

class ChartTest : public ::testing::Test {
protected:
    // Each test of this fixture starts with noon to 12:10 on the bottom axis and 0 to 10 on the
    // left one.
    ChartTest()
    {
        chart.resize(800, 500);
        chart.setBottomAxis(kDay + 0.5, kDay + 0.5 + 600 * kSecond);
        chart.setLeftAxis(0, 10);
    }

    // Sends a wheel turn of the given notches to a point of the plotting area, its middle unless told.
    void turnWheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier, std::optional<QPoint> at = {})
    {
        const QPoint point = at.value_or(chart.plot().axisRect()->rect().center());
        // Qt counts 120 units to a notch of the wheel. A positive number turns it away from the
        // user, which zooms in or, with Shift, scrolls back in time.
        QWheelEvent event(point, chart.plot().mapToGlobal(point), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&chart.plot(), &event);
    }

    // A measurement of ten minutes, one point a minute, from kDay + 0.5 on.
    void tenMinutes()
    {
        chart.addPoint(1, 0, 1000);  // a placeholder is no part of the measurement
        // Eleven points, the last one at 12:10, so that the measurement spans exactly 600 seconds.
        for (int minute = 0; minute <= 10; ++minute) chart.addPoint(1, kDay + 0.5 + minute * 60 * kSecond, minute);
        chart.removeFirstPoint(1);
        chart.addPoint(3, 0, 1000);  // nor is the placeholder of a series with no sample
    }

    double timeAt(int pixel) const { return chart.plot().xAxis->pixelToCoord(pixel); }

    Chart chart;
};

TEST_F(ChartTest, RedrawsOnceAfterTheOutermostUpdate)
{
    QCoreApplication::processEvents();  // the chart takes its size and draws
    const int before = chart.redrawCount();
    chart.beginUpdate();
    chart.beginUpdate();
    for (int n = 0; n < 100; ++n) chart.addPoint(1, kDay + 0.5 + n * kSecond, n);
    // Two calls of beginUpdate() need two of endUpdate(), so the first of them must not redraw
    // yet, and the second redraws at once.
    chart.endUpdate();
    EXPECT_EQ(chart.redrawCount(), before) << "still suspended";
    chart.endUpdate();
    EXPECT_EQ(chart.redrawCount(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.redrawCount(), before + 1) << "nothing left queued";
    EXPECT_EQ(chart.pointCount(1), 100);
}

TEST_F(ChartTest, AddsPointsInOneGoAsOneByOne)
{
    // The cases cover a repeated key, whose points must keep their order; keys that go back;
    // points that fall among those already there, with the key 5 present twice; and three keys
    // with two values, where the third key is dropped.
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
        // chart serves every case, so series 0 is emptied, while oneByOne is new each time.
        chart.clearSeries(0);
        for (const QPointF& p : c.before) {
            chart.addPoint(0, p.x(), p.y());
            oneByOne.addPoint(0, p.x(), p.y());
        }
        chart.addPoints(0, c.x, c.y);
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
    chart.removeFirstPoint(4);
    EXPECT_EQ(chart.pointCount(4), 0);
}

TEST_F(ChartTest, ListsTheActiveSeriesInTheLegendInIndexOrder)
{
    for (int k = 0; k < Chart::kSeriesCount; ++k) chart.setSeriesTitle(k, QStringLiteral("series %1").arg(k));
    chart.setSeriesActive(0, false);
    chart.setSeriesActive(4, false);
    // Series 0 goes off and comes back after the others. Added at the end of the legend it would
    // follow series 5; it must stand first again.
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
    // 0.75 of a day is 18:00 and 65 seconds more make 18:01:05; nn is the picture for minutes.
    EXPECT_EQ(chart.bottomAxisLabel(kDay + 0.75 + 65 * kSecond), "18:01:05");
}

TEST_F(ChartTest, ProgramChangesOfTheRangeAreNoNewsToTheViewGuard)
{
    QSignalSpy spy(&chart, &Chart::viewChanged);
    chart.setBottomAxis(kDay + 0.6, kDay + 0.7);
    chart.setLeftAxisMaximum(20);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ChartTest, ShiftWheelScrollsTheTimeAxisWhenAllowed)
{
    QSignalSpy spy(&chart, &Chart::viewChanged);
    const double width = chart.bottomMaximum() - chart.bottomMinimum();
    const double before = chart.bottomMinimum();
    turnWheel(1, Qt::ShiftModifier);
    // One notch moves the view by a tenth of its width, here 60 of 600 seconds, towards earlier
    // times.
    EXPECT_NEAR(chart.bottomMinimum(), before - 0.1 * width, 1e-12);
    EXPECT_NEAR(chart.bottomMaximum() - chart.bottomMinimum(), width, 1e-12) << "scrolling keeps the width";
    EXPECT_EQ(spy.count(), 1);

    chart.setHorizontalScrollAllowed(false);
    turnWheel(1, Qt::ShiftModifier);
    // With scrolling off the plain wheel must not zoom either.
    turnWheel(1);
    EXPECT_NEAR(chart.bottomMinimum(), before - 0.1 * width, 1e-12) << "scrolling is off";
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ChartTest, WheelZoomsTheTimeAxisAroundThePointer)
{
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    tenMinutes();
    chart.setBottomAxis(kDay + 0.5, kDay + 0.5 + 600 * kSecond);
    const QRect area = chart.plot().axisRect()->rect();
    // A quarter of the way in, not the middle: a zoom around the centre of the view would move the
    // time under this point.
    const QPoint pointer(area.left() + area.width() / 4, area.center().y());
    const double under = timeAt(pointer.x());
    QSignalSpy spy(&chart, &Chart::viewChanged);

    turnWheel(2, Qt::NoModifier, pointer);
    // Each notch in multiplies the width by 0.8, so two give 0.64, or 384 of the 600 seconds.
    EXPECT_NEAR(chart.bottomMaximum() - chart.bottomMinimum(), 0.64 * 600 * kSecond, 1e-9) << "two notches in";
    EXPECT_NEAR(timeAt(pointer.x()), under, 1e-9) << "the time under the pointer stays there";
    EXPECT_GT(chart.bottomMinimum(), kDay + 0.5);
    EXPECT_EQ(spy.count(), 1) << "the view guard hears of it";

    turnWheel(-1, Qt::NoModifier, pointer);
    // One notch out divides by 0.8: 0.64 / 0.8 = 0.8, or 480 seconds.
    EXPECT_NEAR(chart.bottomMaximum() - chart.bottomMinimum(), 0.8 * 600 * kSecond, 1e-9);
    EXPECT_NEAR(timeAt(pointer.x()), under, 1e-9);

    // Ten notches out from 480 seconds would give about 4470, so the range has to be cut to the
    // 600 seconds measured.
    turnWheel(-10, Qt::NoModifier, pointer);
    EXPECT_NEAR(chart.bottomMinimum(), kDay + 0.5, 1e-9) << "zooming out stops at the whole measurement";
    EXPECT_NEAR(chart.bottomMaximum(), kDay + 0.5 + 600 * kSecond, 1e-9);

    // A hundred notches in would leave far less than a millisecond if there were no lower limit.
    turnWheel(100, Qt::NoModifier, pointer);
    EXPECT_NEAR(chart.bottomMaximum() - chart.bottomMinimum(), kNarrowestZoomDays, 1e-9) << "down to five seconds";
}

TEST_F(ChartTest, DoubleClickAndEscapeShowTheWholeMeasurement)
{
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_EQ(chart.wholeTimeRange(), std::nullopt) << "nothing measured yet";
    tenMinutes();
    const TimeRange whole{kDay + 0.5, kDay + 0.5 + 600 * kSecond};
    // From the first to the last sample of series 1; the lone placeholder of series 3 at time 0
    // does not count.
    ASSERT_EQ(chart.wholeTimeRange(), whole);
    const QPoint middle = chart.plot().axisRect()->rect().center();

    const struct {
        const char* name;
        std::function<void()> gesture;
    } gestures[] = {
        {"double click", [&] { QTest::mouseDClick(&chart.plot(), Qt::LeftButton, Qt::NoModifier, middle); }},
        {"Escape",
         [&] {
             chart.setFocus();
             QTest::keyClick(&chart, Qt::Key_Escape);
         }},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        // Each gesture starts from a view of one minute. The program sets it before the spy
        // exists, and a gesture may signal more than once.
        chart.setBottomAxis(kDay + 0.5 + 100 * kSecond, kDay + 0.5 + 160 * kSecond);
        QSignalSpy spy(&chart, &Chart::viewChanged);
        g.gesture();
        EXPECT_NEAR(chart.bottomMinimum(), whole.minimum, 1e-9);
        EXPECT_NEAR(chart.bottomMaximum(), whole.maximum, 1e-9);
        EXPECT_GE(spy.count(), 1);
    }

    // While a measurement runs the view follows the newest sample instead.
    chart.setHorizontalScrollAllowed(false);
    chart.setBottomAxis(kDay + 0.5 + 100 * kSecond, kDay + 0.5 + 160 * kSecond);
    QTest::mouseDClick(&chart.plot(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_NEAR(chart.bottomMinimum(), kDay + 0.5 + 100 * kSecond, 1e-9);
}

TEST_F(ChartTest, UndoZoomGoesBackToTheRangesBeforeZooming)
{
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Lays the plot out, so that the plotting area read below has its final place.
    chart.redraw();
    chart.setZoomMode(true);
    QSignalSpy spy(&chart, &Chart::viewChanged);
    const QRect area = chart.plot().axisRect()->rect();
    // The drag starts 100 pixels right of the left edge and 50 below the top, so the new view
    // begins later than noon and ends below 10.
    QTest::mousePress(&chart.plot(), Qt::LeftButton, Qt::NoModifier, area.topLeft() + QPoint(100, 50));
    QTest::mouseMove(&chart.plot(), area.topLeft() + QPoint(300, 200));
    QTest::mouseRelease(&chart.plot(), Qt::LeftButton, Qt::NoModifier, area.topLeft() + QPoint(300, 200));
    ASSERT_TRUE(chart.zoomed());
    EXPECT_GT(chart.bottomMinimum(), kDay + 0.5);
    EXPECT_LT(chart.leftMaximum(), 10);
    EXPECT_GE(spy.count(), 1) << "a zoom changes the view";

    spy.clear();
    chart.undoZoom();
    // EXPECT_DOUBLE_EQ leaves room for the last few bits only: the former ranges have to come back
    // themselves, not values worked out again from pixels.
    EXPECT_DOUBLE_EQ(chart.bottomMinimum(), kDay + 0.5);
    EXPECT_DOUBLE_EQ(chart.leftMaximum(), 10);
    EXPECT_FALSE(chart.zoomed());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ChartTest, DarkDesktopPaletteDarkensPanelAndGrid)
{
    const auto corner = [&] { return chart.plot().toPixmap(400, 300).toImage().pixelColor(2, 2); };
    ASSERT_FALSE(chart.darkLook());
    EXPECT_EQ(corner(), QColor(2, 234, 253)) << "the instrument's panel colour on a light desktop";

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Mid, QColor(90, 90, 90));
    chart.setPalette(dark);
    EXPECT_TRUE(chart.darkLook());
    // Base gives the panel, Mid the grid and WindowText the labels.
    EXPECT_EQ(corner(), QColor(25, 25, 25));
    EXPECT_EQ(chart.plot().xAxis->grid()->pen().color(), QColor(90, 90, 90));
    EXPECT_EQ(chart.plot().yAxis->tickLabelColor(), QColor(230, 230, 230)) << "labels stay readable";
    EXPECT_EQ(chart.plot().yAxis->basePen().color(), QColor(Qt::red)) << "the series' and the left axis' colours stay";
    // renderImage() has to take the light look for its drawing and restore the dark one
    // afterwards, which the next check reads from the screen.
    EXPECT_EQ(chart.renderImage(QSize(400, 300)).pixelColor(2, 2), QColor(2, 234, 253))
        << "images and paper keep the instrument's colours";
    EXPECT_EQ(corner(), QColor(25, 25, 25)) << "and the screen its dark look";

    chart.setPalette(QPalette());
    EXPECT_FALSE(chart.darkLook());
    EXPECT_EQ(corner(), QColor(2, 234, 253));
}

// Images are drawn onto a canvas the caller may have ready; they hold the pixels of the plot's own
// image of the same chart and size.
TEST_F(ChartTest, RendersThePixelsOfThePlotsOwnImage)
{
    tenMinutes();
    for (const QSize size : {QSize(640, 400), QSize(1200, 700)}) {
        const QImage drawn = chart.renderImage(size);
        ASSERT_EQ(drawn.size(), size);
        const QImage own = chart.plot().toPixmap(size.width(), size.height()).toImage();
        // QImage's comparison also fails on a different pixel format, so the plot's image is
        // converted first.
        EXPECT_EQ(drawn, own.convertToFormat(drawn.format())) << size.width() << "x" << size.height();
    }
}

TEST_F(ChartTest, DrawsTheAfterDrawHookOnEveryOutput)
{
    int calls = 0;
    // The hook draws across the whole time axis at the value 5, half way up the left axis;
    // toScreen() turns axis values into pixels of the output being drawn.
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
    // The line is 3 pixels thick, so a plotting area 200 pixels wide would already give about 600;
    // the bound leaves ample room for the axes.
    EXPECT_GT(magenta, 400) << "the hook's line is in the image";

    QTemporaryDir dir;
    const int before = calls;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    ASSERT_TRUE(chart.print(printer));
    // An output may be drawn in more than one pass, so the count of calls only has to grow.
    EXPECT_GT(calls, before);
    QFile printed(dir.filePath("chart.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");

    ASSERT_TRUE(chart.savePdf(dir.filePath("saved.pdf"), QSize(640, 400)));
    EXPECT_GT(QFileInfo(dir.filePath("saved.pdf")).size(), 1000);
}

}  // namespace

namespace {

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& colour)
{
    // Undoes the sRGB gamma of a channel from 0 to 1; near black the curve is a straight line.
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // From 1 for equal luminances to 21 for black and white, 1.05 / 0.05; the order of the colours
    // does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(ChartColours, EverySeriesStandsOutFromThePanelAndTheLegend)
{
    // WCAG AA asks 3 : 1 of lines and other graphical objects against what they are drawn on.
    constexpr double kGraphicalContrast = 3.0;
    for (int k = 0; k < Chart::kSeriesCount; ++k) {
        const QColor colour = Chart::Styles()[static_cast<std::size_t>(k)].color;
        SCOPED_TRACE(colour.name().toStdString());
        EXPECT_GE(Contrast(colour, Chart::PanelColour()), kGraphicalContrast);
        EXPECT_GE(Contrast(colour, Chart::LegendColour()), kGraphicalContrast);
    }
}

TEST_F(ChartTest, OnADarkPanelEverySeriesTakesALightShadeOfItsHueAndKeepsItAfterAnImage)
{
    // Reads the pens in use and not the style table. Plottable k of the plot has to be series k.
    const auto pens = [&] {
        std::vector<QColor> colours;
        for (int k = 0; k < Chart::kSeriesCount; ++k) colours.push_back(chart.plot().plottable(k)->pen().color());
        return colours;
    };
    std::vector<QColor> instrument;
    for (const SeriesStyle& style : Chart::Styles()) instrument.push_back(style.color);
    ASSERT_EQ(pens(), instrument);

    // The lighter of the two panels asks more of the pens: the same light pen has less contrast
    // against 45 than against 25.
    for (const QColor base : {QColor(25, 25, 25), QColor(45, 45, 45)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, base);
        chart.setPalette(dark);
        ASSERT_TRUE(chart.darkLook());
        for (int k = 0; k < Chart::kSeriesCount; ++k) {
            const QColor pen = pens()[static_cast<std::size_t>(k)];
            // The hue must match as a whole number of degrees; only lightness and saturation may
            // change.
            EXPECT_EQ(pen.hslHue(), instrument[static_cast<std::size_t>(k)].hslHue());
            EXPECT_GE(Contrast(pen, base), 3.0) << pen.name().toStdString();
        }
        // The image is drawn in the instrument's colours, so the dark pens have to be in place
        // again after it.
        chart.renderImage(QSize(400, 300));
        EXPECT_NE(pens(), instrument) << "the screen keeps its dark look after an image";
    }
    chart.setPalette(QPalette());
    EXPECT_EQ(pens(), instrument);
}

TEST(ChartFit, TimeLabelsNeverRunIntoOneAnotherAndTheLegendStaysInside)
{
    const struct {
        int width;
        double seconds;
    } cases[] = {{900, 10},       {900, 600}, {900, 6 * 3600}, {900, 2 * 86400}, {420, 600},
                 {420, 6 * 3600}, {300, 50},  {300, 3 * 3600}, {1500, 3600}};
    Chart chart;
    for (int k = 0; k < Chart::kSeriesCount; ++k)
        chart.setSeriesTitle(k, QStringLiteral("Mass Concentration(TWA) [mg/m3]"));
    chart.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.seconds << " s");
        chart.resize(c.width, 400);
        chart.setBottomAxis(kDay + 0.375, kDay + 0.375 + c.seconds * kSecond);
        // The first drawing at a new width lays out the plot, the next one its labels for it.
        chart.redraw();
        chart.redraw();
        const QList<QRectF> labels = chart.bottomAxisLabelRects();
        // With fewer than two labels the loop below would have nothing to compare and would pass.
        ASSERT_GE(labels.size(), 2);
        for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i - 1].right(), labels[i].left()) << i;
        const QRect legend = chart.plot().legend->outerRect();
        EXPECT_TRUE(chart.plot().viewport().contains(legend)) << legend.width() << " of " << c.width;
    }
    // Images and prints are laid out for their own size, not for the window's.
    for (const int width : {300, 1200}) {
        SCOPED_TRACE(testing::Message() << "image " << width << " px");
        chart.setBottomAxis(kDay + 0.375, kDay + 0.375 + 3 * 3600 * kSecond);
        ASSERT_FALSE(chart.renderImage(QSize(width, 300)).isNull());
        // After renderImage() these are the labels of the image, width pixels wide, though the
        // window still has the last size of the loop above.
        const QList<QRectF> labels = chart.bottomAxisLabelRects();
        ASSERT_GE(labels.size(), 2);
        for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i - 1].right(), labels[i].left()) << i;
    }
}

// On the chart of a small window (900 x 600 leaves it about 590 x 310) the legend of the mass series,
// in either language, leaves the plot most of the height.
TEST(ChartFit, OnASmallChartTheLegendTakesLittleOfItsHeight)
{
    const std::array<const char*, 4> english = {"Mass Concentration(C) [mg/m3]", "Mass Concentration(TWA) [mg/m3]",
                                                "Mass Concentration(STEL) [mg/m3]",
                                                "Mass Concentration(Integrated value)[mg/m3]"};
    const std::array<const char*, 4> japanese = {"質量濃度(C)[mg/m3]", "時間加重平均値(TWA)[mg/m3]",
                                                 "短時間暴露限度値(STEL)[mg/m3]", "質量濃度(積算)[mg/m3]"};
    for (const auto& titles : {english, japanese}) {
        SCOPED_TRACE(titles[0]);
        Chart chart;
        const int series[] = {1, 2, 3, 5};
        // All series go off first, so that the legend holds the four of the list and nothing else.
        for (int k = 0; k < Chart::kSeriesCount; ++k) chart.setSeriesActive(k, false);
        for (std::size_t i = 0; i < std::size(series); ++i) {
            chart.setSeriesActive(series[i], true);
            // titles[i] belongs to series[i], so the fourth title goes to series 5 and not to
            // series 4.
            chart.setSeriesTitle(series[i], QString::fromUtf8(titles[i]));
        }
        chart.show();
        chart.resize(590, 310);
        chart.redraw();
        chart.redraw();
        const int legend = chart.plot().legend->outerRect().height();
        // For a plot 310 pixels high the limit is 51, as the division drops the fraction.
        EXPECT_LE(legend, chart.plot().viewport().height() / 6) << legend << " of " << chart.plot().viewport().height();
    }
}
