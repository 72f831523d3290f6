// A wide chart line drawn into an image must be the pixels Qt's own polyline gives, whatever the line.
#include "chart/LineGraph.h"
#include "chart/WideLine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

using namespace tarvelo;

namespace {

constexpr QSize kImageSize(1200, 700);
const QColor kLineColour(0, 78, 0);

QImage Blank()
{
    QImage image(kImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Qt's own drawing and ours of the same line, each on a painter set up the same way.
struct Drawn {
    QImage qt;
    QImage ours;
    bool oursTaken = false;
};

Drawn DrawBoth(const QPolygonF& line, const QPen& pen, const std::function<void(QPainter&)>& setUp = {})
{
    Drawn drawn{Blank(), Blank()};
    {
        QPainter painter(&drawn.qt);
        if (setUp) setUp(painter);
        painter.setPen(pen);
        painter.drawPolyline(line);
    }
    QPainter painter(&drawn.ours);
    if (setUp) setUp(painter);
    painter.setPen(pen);
    drawn.oursTaken = DrawWidePolyline(painter, line);
    return drawn;
}

// Shapes of the lines a chart draws: the row-dense ones are where Qt's fill is slow.
QPolygonF Line(int shape, int points, QRandomGenerator& random)
{
    QPolygonF line;
    double y = 350;
    for (int i = 0; i < points; ++i) {
        const double x = 60 + 1100.0 * i / points;
        switch (shape) {
            case 0:  // a flat series with a ripple of a few pixels, many edges on each row
                y = 600 + 3 * std::sin(i / 3.0) + random.generateDouble();
                break;
            case 1:  // a wandering series
                y = std::clamp(y + (random.generateDouble() - 0.5) * 30, 10.0, 690.0);
                break;
            default:  // a column of each pixel's lowest and highest sample, on whole pixels
                y = std::round(300 + 200 * std::sin(i / 40.0) + (i % 2 ? 25 : -25));
                break;
        }
        line << QPointF(x, y);
    }
    return line;
}

TEST(WideLine, DrawsThePixelsOfQtsPolyline)
{
    QRandomGenerator random(20270101);
    const QRect axisRect(70, 40, 1080, 610);
    int compared = 0;
    for (int shape = 0; shape < 3; ++shape)
        for (const int points : {1500, 2300, 6000})
            for (const double width : {2.0, 3.0, 2.5})
                for (const auto& [cap, join] : {std::pair{Qt::SquareCap, Qt::BevelJoin}, {Qt::FlatCap, Qt::MiterJoin}})
                    for (const bool clipped : {false, true}) {
                        const QPolygonF line = Line(shape, points, random);
                        const QPen pen(kLineColour, width, Qt::SolidLine, cap, join);
                        const Drawn drawn = DrawBoth(line, pen, [&](QPainter& painter) {
                            if (clipped) painter.setClipRect(axisRect);
                        });
                        SCOPED_TRACE(::testing::Message() << "shape " << shape << ", " << points << " points, width "
                                                          << width << ", join " << join << ", clipped " << clipped);
                        ASSERT_TRUE(drawn.oursTaken);
                        ASSERT_TRUE(drawn.ours == drawn.qt);
                        ++compared;
                    }
    EXPECT_EQ(compared, 108);
}

TEST(WideLine, LeavesToQtWhatItDoesNotDrawTheSame)
{
    QRandomGenerator random(7);
    const QPolygonF line = Line(0, 3000, random);
    const QPen wide(kLineColour, 2);
    struct Case {
        const char* what;
        QPolygonF line;
        QPen pen;
        std::function<void(QPainter&)> setUp;
    };
    const Case cases[] = {
        {"smoothed", line, wide, [](QPainter& painter) { painter.setRenderHint(QPainter::Antialiasing); }},
        {"transformed", line, wide, [](QPainter& painter) { painter.translate(0.5, 0); }},
        {"one pixel", line, QPen(kLineColour, 1), {}},
        {"cosmetic", line, QPen(kLineColour, 0), {}},
        {"dashed", line, QPen(kLineColour, 2, Qt::DashLine), {}},
        {"round joins", line, QPen(kLineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), {}},
        {"short", line.mid(0, 100), wide, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = Blank();
        QPainter painter(&image);
        if (c.setUp) c.setUp(painter);
        painter.setPen(c.pen);
        EXPECT_FALSE(DrawWidePolyline(painter, c.line));
        painter.end();
        EXPECT_TRUE(image == Blank());
    }
    // A vector page keeps the line as Qt writes it.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath(QStringLiteral("line.pdf")));
    QPainter painter(&pdf);
    painter.setPen(wide);
    EXPECT_FALSE(DrawWidePolyline(painter, line));
}

// The chart's graph against QCustomPlot's own, drawn into an image as a render draws it: a dense
// series with gaps, where each piece between two gaps is a line of its own, long enough to be ours.
TEST(WideLine, ChartGraphDrawsAsQCustomPlotsGraph)
{
    const auto render = [](bool ours) {
        QCustomPlot plot;
        plot.setNotAntialiasedElements(QCP::aePlottables);
        plot.setPlottingHint(QCP::phFastPolylines);
        QCPGraph* graph = ours ? new LineGraph(plot.xAxis, plot.yAxis) : new QCPGraph(plot.xAxis, plot.yAxis);
        graph->setAdaptiveSampling(false);
        graph->setPen(QPen(kLineColour, 2));
        const double gap = std::numeric_limits<double>::quiet_NaN();
        for (int i = 0; i < 9000; ++i)
            graph->addData(i, i % 3000 == 2999 ? gap : 0.05 + 0.01 * std::sin(i / 17.0) + 0.001 * (i % 3));
        plot.rescaleAxes();
        QImage image = Blank();
        QCPPainter painter(&image);
        painter.setMode(QCPPainter::pmNoCaching);
        plot.toPainter(&painter, image.width(), image.height());
        return image;
    };
    const QImage ours = render(true);
    EXPECT_TRUE(ours == render(false));
    EXPECT_FALSE(ours == Blank());
}

}  // namespace
