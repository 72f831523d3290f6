#pragma once

#include <qcustomplot.h>

namespace tarvelo {

// Thin unfilled bars from 0 up to each value, each 6 % of the width a bar has on the axis. Only
// the visible bars are drawn, and where more bars share a pixel column than there are columns the
// tallest of each column stands for them, so a series of tens of thousands of bars draws quickly.
class BarSeries final : public QCPAbstractPlottable1D<QCPGraphData> {
public:
    BarSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);

    QSharedPointer<QCPGraphDataContainer> data() const { return mDataContainer; }
    void setWidthFraction(double fraction) { m_widthFraction = fraction; }

    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    double m_widthFraction = 0.06;
};

}  // namespace tarvelo
