/*
 * Draws a series as bars standing on 0. The range methods tell the plot how far its axes must
 * reach, with 0 always part of a value range that was found. Drawing takes the points within the
 * key axis's range and chooses by their number: filled pixel columns when they outnumber the
 * pixels, single bars otherwise.
 */
#include "chart/BarSeries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvelo {

BarSeries::BarSeries(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable1D<QCPGraphData>(keyAxis, valueAxis)
{
    setBrush(Qt::NoBrush);
}

QCPRange BarSeries::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    return mDataContainer->keyRange(foundRange, inSignDomain);
}

QCPRange BarSeries::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange& inKeyRange) const
{
    QCPRange range = mDataContainer->valueRange(foundRange, inSignDomain, inKeyRange);
    if (foundRange) range.expand(0);  // bars stand on 0
    return range;
}

void BarSeries::draw(QCPPainter* painter)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || mDataContainer->isEmpty()) return;

    const QCPRange keys = keyAxis->range();
    const auto begin = mDataContainer->findBegin(keys.lower, false);
    const auto end = mDataContainer->findEnd(keys.upper, false);
    const auto count = static_cast<int>(end - begin);
    // Also keeps the division by count further down from meeting 0.
    if (count <= 0) return;

    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    const double base = valueAxis->coordToPixel(0);
    const QRect area = clipRect();

    if (count > area.width()) {
        // Dense: one column per pixel, as tall as the tallest bar in it.
        const auto columns = static_cast<std::size_t>(area.width()) + 1;
        std::vector<double> tallest(columns, 0);
        std::vector<bool> used(columns, false);
        const double left = keyAxis->coordToPixel(keys.lower);
        // One slope serves every bar, which needs a linear key axis: keys 0 to 10 over 800 pixels
        // give 80 pixels per key, so key 2.5 lies 200 pixels from left.
        const double pixelsPerKey = (keyAxis->coordToPixel(keys.upper) - left) / keys.size();
        for (auto it = begin; it != end; ++it) {
            const double x = left + (it->key - keys.lower) * pixelsPerKey;
            // The clamp lets the full width through as an index, hence the one extra column: 800
            // pixels need columns 0 to 800.
            const auto column = static_cast<std::size_t>(std::clamp(x - area.left(), 0.0, double(area.width())));
            // The first value replaces the initial 0, so a column holding -3 and -1 keeps -1.
            tallest[column] = used[column] ? std::max(tallest[column], it->value) : it->value;
            used[column] = true;
        }
        const QColor colour = mPen.color();
        for (std::size_t column = 0; column < columns; ++column) {
            if (!used[column]) continue;
            const double top = valueAxis->coordToPixel(tallest[column]);
            painter->fillRect(
                QRectF(area.left() + static_cast<double>(column), std::min(top, base), 1, std::abs(base - top)),
                colour);
        }
        return;
    }

    // With a fraction of 0.06, ten visible bars on 800 pixels are 4.8 pixels wide; a hundred come
    // to 0.48, are raised to 1 and drawn as lines.
    const double width = std::max(1.0, m_widthFraction * keyAxis->axisRect()->width() / count);
    for (auto it = begin; it != end; ++it) {
        const double x = keyAxis->coordToPixel(it->key);
        const double y = valueAxis->coordToPixel(it->value);
        if (width < 2)
            painter->drawLine(QLineF(x, base, x, y));
        else
            painter->drawRect(QRectF(QPointF(x - width / 2, y), QPointF(x + width / 2, base)));
    }
}

void BarSeries::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    // Starting a fifth below the top, 0.8 of the height ends on the lower edge.
    const QRectF bar(rect.center().x() - rect.width() * 0.2, rect.top() + rect.height() * 0.2, rect.width() * 0.4,
                     rect.height() * 0.8);
    painter->drawRect(bar);
}

}  // namespace tarvelo
