#include "measure/TimeRangeZoom.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

// One notch narrows the view to this part of its width, or widens it by the inverse.
constexpr double kZoomPerNotch = 0.8;
constexpr double kPanPerNotch = 0.1;

}  // namespace

TimeRange ZoomTimeRange(const TimeRange& view, double anchor, double notches, const std::optional<TimeRange>& whole)
{
    if (notches == 0 || view.width() <= 0) return view;
    double width = view.width() * std::pow(kZoomPerNotch, notches);
    width = std::max(width, kNarrowestZoomDays);
    const bool bounded = whole && whole->width() > 0;
    if (bounded && width >= whole->width()) return *whole;
    const double share = std::clamp((anchor - view.minimum) / view.width(), 0.0, 1.0);
    TimeRange zoomed{anchor - share * width, anchor - share * width + width};
    if (!bounded) return zoomed;
    // Zooming out near an end keeps the view on the measurement rather than on empty time.
    const double shift =
        std::max(0.0, whole->minimum - zoomed.minimum) - std::max(0.0, zoomed.maximum - whole->maximum);
    return {zoomed.minimum + shift, zoomed.maximum + shift};
}

TimeRange PanTimeRange(const TimeRange& view, double notches)
{
    const double shift = -notches * kPanPerNotch * view.width();
    return {view.minimum + shift, view.maximum + shift};
}

}  // namespace tarvelo
