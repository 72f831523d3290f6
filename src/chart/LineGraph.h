#pragma once

#include <qcustomplot.h>

namespace tarvelo {

// A chart line: QCustomPlot's graph, with its wide lines drawn sooner into an image.
class LineGraph final : public QCPGraph {
public:
    LineGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

}  // namespace tarvelo
