#include "chart/LineGraph.h"

#include "chart/WideLine.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {

LineGraph::LineGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void LineGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    // QCustomPlot draws a solid line on screen segment by segment, a line of one pixel as a cosmetic
    // one, and anything else as polylines broken at the gaps: a wide one of those is drawn here,
    // where it can be, the same pixels sooner.
    const QCPPainter::PainterModes modes = painter->modes();
    const bool vectorized = modes.testFlag(QCPPainter::pmVectorized);
    const bool segmentBySegment = mParentPlot->plottingHints().testFlag(QCP::phFastPolylines) &&
                                  painter->pen().style() == Qt::SolidLine && !vectorized &&
                                  !modes.testFlag(QCPPainter::pmNoCaching);
    const double width = painter->pen().widthF();
    if (segmentBySegment || vectorized || width <= 1 || qFuzzyCompare(width, 1.0)) {
        drawPolyline(painter, lines);
        return;
    }
    const auto isGap = [](const QPointF& point) {
        return std::isnan(point.x()) || std::isnan(point.y()) || std::isinf(point.y());
    };
    for (auto start = lines.begin(); start != lines.end();) {
        const auto end = std::find_if(start, lines.end(), isGap);
        const QPolygonF piece(QList<QPointF>(start, end));
        if (!piece.isEmpty() && !DrawWidePolyline(*painter, piece))
            painter->drawPolyline(piece.constData(), static_cast<int>(piece.size()));
        start = end == lines.end() ? end : end + 1;
    }
}

}  // namespace tarvelo
