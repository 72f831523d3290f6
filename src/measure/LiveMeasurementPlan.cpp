/*
 * Turns the sampling interval and the settings into what a measurement start needs: the lengths of
 * both timers, the start command, the first axis view and two checks. The functions keep no state
 * between calls. StartCommand takes a plan from StartPlanFor, which has one only for intervals
 * below 10000.
 */
#include "measure/LiveMeasurementPlan.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"

#include <array>
#include <cmath>

namespace tarvelo {
namespace {

constexpr int kMsPerSecond = 1000;
constexpr int kMsPerMinute = 60000;
constexpr int kRunModeLeadMs = 100;
constexpr double kOneSecond = 1.0 / 86400;
constexpr double kOneMinute = 1.0 / 1440;

// Rows of the start table: intervals below the bound get these digits and this first axis view.
struct StartRow {
    int below;
    qint16 digits;
    double labelStep;
    double startWidth;
};
// The bounds must stay in ascending order, because the first row whose bound lies above the
// interval is taken: 10 s skips the first row and gets two digits.
constexpr std::array<StartRow, 4> kStartRows{{
    {10, 1, kOneSecond, 0.00012},
    {100, 2, kOneMinute, 0.0036},
    {1000, 3, kOneMinute, 0.0072},
    {10000, 4, kOneMinute, 0.0072},
}};

}  // namespace

IntervalTimers ComputeIntervalTimers(int s, bool runMode)
{
    IntervalTimers timers;
    // The minute timer covers the whole interval in a single tick here: 10 s gives 10000 ms, or
    // 9900 ms in run mode.
    if (s < 60) {
        timers.IntervalMinutes = 1;
        timers.minuteTimerMs = s * kMsPerSecond - (runMode ? kRunModeLeadMs : 0);
        timers.sampleTimerMs = 1;
        return timers;
    }
    // Whole minutes go to the minute timer and the remaining seconds to the sample timer: 150 s
    // gives 2 ticks and 30000 ms, 120 s gives 2 ticks and 1 ms.
    timers.IntervalMinutes = std::floor(s / 60.0);
    timers.minuteTimerMs = kMsPerMinute;
    const int rest = s - 60 * static_cast<int>(timers.IntervalMinutes);
    timers.sampleTimerMs = rest == 0 ? 1 : rest * kMsPerSecond;
    return timers;
}

std::optional<StartPlan> StartPlanFor(int s)
{
    for (const StartRow& row : kStartRows) {
        if (s >= row.below) continue;
        return StartPlan{QByteArray::number(s).rightJustified(4, '0'), row.digits, row.startWidth, row.labelStep};
    }
    return std::nullopt;
}

QByteArray StartCommand(const StartPlan& plan)
{
    return "D" + plan.parameter + "\r\n";
}

bool AlarmsInOrder(const ApplicationState& state)
{
    // Equal neighbours pass, so all three alarms may share one value.
    return state.TWA_Alarm <= state.STEL_Alarm && state.STEL_Alarm <= state.C_Alarm;
}

QString AlarmOrderMessage(const ApplicationState& state)
{
    return ResString(state, kStrOverRange) + QStringLiteral("\r\n\r\n") + ResString(state, kStrTlvC) +
           QStringLiteral(" > ") + ResString(state, kStrTlvStel) + QStringLiteral(" > ") + ResString(state, kStrTlvTwa);
}

bool MeasurementSettingsInRange(const ApplicationState& state)
{
    const int s = state.MeasureTime_Minute;
    // The limits apply to the rounded count, not to the number as it was entered.
    const double n = RoundHalfEven(state.MeasureNumber);
    return s >= kMinSamplingSeconds && s <= kMaxSamplingSeconds && n >= 0 && n <= kMaxMeasureNumber;
}

}  // namespace tarvelo
