/*
 * Checks how wheel notches zoom and pan a time range, with times counted in days. Zooming in by
 * one notch leaves 0.8 of the width and zooming out divides by 0.8, so ten minutes become 8 or
 * 12.5. The table feeds one parameterised test, and panning is compared directly.
 */
#include "measure/TimeRangeZoom.h"

#include <gtest/gtest.h>

using namespace tarvelo;

namespace {

constexpr double kMinute = 1.0 / 1440;

struct ZoomCase {
    const char* name;
    TimeRange view;
    double anchor;
    double notches;
    std::optional<TimeRange> whole;
    TimeRange expected;
};

class ZoomTimeRangeTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomTimeRangeTest, KeepsTheAnchorAndStaysOnTheMeasurement)
{
    const ZoomCase& c = GetParam();
    const TimeRange zoomed = ZoomTimeRange(c.view, c.anchor, c.notches, c.whole);
    // The bounds near 100 come from fractions of a day, so they are compared with a tolerance
    // rather than exactly.
    EXPECT_NEAR(zoomed.minimum, c.expected.minimum, 1e-12);
    EXPECT_NEAR(zoomed.maximum, c.expected.maximum, 1e-12);
}

const TimeRange kTen{100, 100 + 10 * kMinute};

// For OutNearAnEndShiftsOntoTheData, four minutes grow to five with the anchor a quarter in,
// giving -0.25 to 4.75. The range then shifts right to 0 to 5, keeping its width.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomTimeRangeTest,
    ::testing::Values(
        ZoomCase{"InAtTheLeftEdge", kTen, 100, 1, kTen, {100, 100 + 8 * kMinute}},
        ZoomCase{"InAtTheMiddle", kTen, 100 + 5 * kMinute, 1, kTen, {100 + kMinute, 100 + 9 * kMinute}},
        // A pointer beside the plotting area counts as its nearest edge.
        ZoomCase{"AnchorBeyondTheView", kTen, 200, 1, kTen, {100 + 2 * kMinute, 100 + 10 * kMinute}},
        ZoomCase{"OutPastTheWhole", {100 + 2 * kMinute, 100 + 4 * kMinute}, 100 + 3 * kMinute, -20, kTen, kTen},
        ZoomCase{"OutNearAnEndShiftsOntoTheData",
                 {100, 100 + 4 * kMinute},
                 100 + kMinute,
                 -1,
                 kTen,
                 {100, 100 + 5 * kMinute}},
        ZoomCase{"OutWithoutDataIsUnbounded", kTen, 100, -1, std::nullopt, {100, 100 + 12.5 * kMinute}},
        ZoomCase{"NoTurn", kTen, 100, 0, kTen, kTen}, ZoomCase{"EmptyViewStays", {100, 100}, 100, 1, kTen, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanTimeRange, MovesByATenthPerNotchKeepingTheWidth)
{
    EXPECT_EQ(PanTimeRange({10, 20}, 1), (TimeRange{9, 19})) << "forward is back in time";
    EXPECT_EQ(PanTimeRange({10, 20}, -2), (TimeRange{12, 22}));
}

}  // namespace
