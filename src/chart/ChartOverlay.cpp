/*
 * Runs the hook between a save and a restore of the painter, so that a pen or transform it sets
 * cannot reach whatever is drawn next.
 */
#include "chart/ChartOverlay.h"

namespace tarvelo {

ChartOverlay::ChartOverlay(QCustomPlot* plot, QCPAxisRect* area) : QCPLayerable(plot), m_area(area) {}

void ChartOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, false, QCP::aeOther);
}

void ChartOverlay::draw(QCPPainter* painter)
{
    if (!m_hook) return;
    painter->save();
    m_hook(*painter);
    painter->restore();
}

QRect ChartOverlay::clipRect() const
{
    return m_area->rect();
}

}  // namespace tarvelo
