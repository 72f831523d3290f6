/*
 * Raises QCustomPlot's own step to the minimum; the default 0 leaves it unchanged.
 */
#include "chart/ValueAxisTicker.h"

#include <algorithm>

namespace tarvelo {

double ValueAxisTicker::getTickStep(const QCPRange& range)
{
    return std::max(QCPAxisTicker::getTickStep(range), m_minimumStep);
}

}  // namespace tarvelo
