#pragma once

#include <optional>

namespace tarvelo {

// A stretch of the time axis, in day numbers.
struct TimeRange {
    double minimum = 0;
    double maximum = 0;
    double width() const { return maximum - minimum; }
    bool operator==(const TimeRange&) const = default;
};

// The narrowest view the mouse wheel zooms into: five seconds, a few samples at the fastest rate.
inline constexpr double kNarrowestZoomDays = 5.0 / 86400.0;

// The view after turning the wheel by notches (positive: away from the user, zooming in) with the
// pointer at anchor: the point under the pointer stays where it is. Zooming out never goes past
// whole, the extent of the measurement, when there is one; then the view lies within it.
TimeRange ZoomTimeRange(const TimeRange& view, double anchor, double notches, const std::optional<TimeRange>& whole);

// The view moved by notches (positive: back in time) by a tenth of its width each.
TimeRange PanTimeRange(const TimeRange& view, double notches);

}  // namespace tarvelo
