/*
 * Holds the decisions behind the measurement chart: which quantity it shows, where a sample lies
 * in time, how far the axes reach, and which alarm lines and rows are seen. The functions change
 * nothing themselves; they return the new range or value, and an empty optional means that the
 * present one stays. ModeOf supplies the mode that the scale and alarm line rules depend on. Times
 * are in days, so a window of 0.0006 is about 52 seconds.
 */
#include "measure/ChartRules.h"

#include "i18n/StringIds.h"
#include "platform/LocaleSource.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {
namespace {

// Table: digits of the sampling interval -> width of the scrolling window (days).
constexpr double kTimeWindows[] = {0.0006, 0.007, 0.04, 0.2};
constexpr double kRelativeStartMaximum = 50;
constexpr double kMassStartMaximum = 0.01;
constexpr double kIntegratedViewMaximum = 50;
constexpr double kGuardWidth = 0.0006;
constexpr qint32 kRowsAboveNewest = 5;

}  // namespace

ChartMode ModeOf(const ApplicationState& state)
{
    // The relative flags are tested first and win when mass flags are set as well.
    if (IsSet(state.RelativeCFlg) || IsSet(state.RelativeIntegratedFlg)) return ChartMode::Relative;
    if (IsSet(state.MassCFlg) || IsSet(state.MassIntegratedFlg) || IsSet(state.MassTWAFlg) || IsSet(state.MassSTELFlg))
        return ChartMode::Mass;
    return ChartMode::Neither;
}

double SampleClock(const LocaleSource& locale, const QString& dateText, const QString& timeText)
{
    return SampleClockOn(locale.readDate(dateText.trimmed()).value_or(QDate()), locale, timeText);
}

// An invalid date counts as day 0 and an unreadable time as the start of the day, so the caller
// gets a number in either case and no sign of the failure.
double SampleClockOn(const QDate& date, const LocaleSource& locale, const QString& timeText)
{
    const auto time = locale.readTime(timeText);
    const double day = date.isValid() ? ToDayNumber(QDateTime(date, QTime(0, 0))) : 0;
    return day + (time ? ToDayFraction(*time) : 0);
}

double TimeWindowFor(qint16 timeDigits)
{
    // Digit counts outside 1 to 4 use the nearest entry: 0 gives 0.0006 and 6 gives 0.2.
    const int index = std::clamp<int>(timeDigits, 1, 4) - 1;
    return kTimeWindows[index];
}

// Sample 1 opens the window at its own time. A later sample beyond the right edge becomes the new
// right edge, and the width stays the same.
AxisRange NextTimeAxis(qint32 i, double x, double window, const AxisRange& current)
{
    if (i == 1) return {x, x + window};
    if (x > current.maximum) return {x - window, x};
    return current;
}

std::optional<AxisRange> LeftAxisStartScale(ChartMode mode)
{
    switch (mode) {
        case ChartMode::Relative:
            return AxisRange{0, kRelativeStartMaximum};
        case ChartMode::Mass:
            return AxisRange{0, kMassStartMaximum};
        case ChartMode::Neither:
            break;
    }
    return std::nullopt;
}

std::optional<double> WidenedLineAxis(ChartMode mode, double v, double maximum)
{
    switch (mode) {
        case ChartMode::Relative:
            // Relative values widen before they reach the top: with a maximum of 50, a value of 40
            // gives 12 + 40 = 52 and the axis grows to 52, while 39 gives 50 and changes nothing.
            if (std::floor(0.3 * v) + v > maximum) return std::floor(0.3 * v + v);
            break;
        case ChartMode::Mass:
            // Mass values are small, so the result is not rounded down: 0.01 at a maximum of 0.01
            // gives 0.012, which a floor would turn into 0.
            if (v >= maximum) return 0.2 * v + v;
            break;
        case ChartMode::Neither:
            break;
    }
    return std::nullopt;
}

std::optional<double> WidenedBarAxis(double v, double maximum)
{
    // Bars widen only once the value itself is above the maximum: 60 over 50 gives 78.
    if (v > maximum) return std::floor(0.3 * v + v);
    return std::nullopt;
}

// Ticking leads from 0 or 2 to 1, and unticking from 1 to 2. State 0 is never entered again here,
// so 2 means the view was ticked before and then cleared.
qint16 IntegratedViewAfterClick(qint16 state, bool ticked)
{
    if ((state == 0 || state == 2) && ticked) return 1;
    if (state == 1 && !ticked) return 2;
    return state;
}

std::optional<IntegratedViewShrink> IntegratedViewRescale(qint16 state, ChartMode mode, double maximum)
{
    if (state == 2 && maximum > kIntegratedViewMaximum && mode == ChartMode::Relative)
        return IntegratedViewShrink{kIntegratedViewMaximum, 1};
    return std::nullopt;
}

std::vector<AlarmLine> AlarmLinesToDraw(const ApplicationState& state, ChartMode mode, double leftMaximum)
{
    std::vector<AlarmLine> lines;
    if (mode != ChartMode::Mass) return lines;
    const struct {
        Flag flag;
        double value;
        Qt::PenStyle style;
        int labelId;
    } alarms[] = {{state.AlarmTWAFlg, state.TWA_Alarm, Qt::DashDotLine, kStrAlarmLineTwa},
                  {state.AlarmSTELFlg, state.STEL_Alarm, Qt::DashLine, kStrAlarmLineStel},
                  {state.AlarmCFlg, state.C_Alarm, Qt::SolidLine, kStrAlarmLineC}};
    // An alarm exactly at the top of the axis is still drawn; one above it is left out until the
    // axis has grown.
    for (const auto& alarm : alarms)
        if (IsSet(alarm.flag) && leftMaximum >= alarm.value) lines.push_back({alarm.value, alarm.style, alarm.labelId});
    return lines;
}

std::optional<AxisRange> GuardedView(const AxisRange& bottom, double firstSampleTime)
{
    // A view that starts before the first sample is moved to it and gets the guard width, whatever
    // its width was.
    if (bottom.minimum < firstSampleTime) return AxisRange{firstSampleTime, firstSampleTime + kGuardWidth};
    return std::nullopt;
}

qint32 FirstVisibleRowFor(qint32 i)
{
    // Row 20 puts row 15 at the top; up to row 6 the grid stays at row 1.
    return std::max(i - kRowsAboveNewest, 1);
}

}  // namespace tarvelo
