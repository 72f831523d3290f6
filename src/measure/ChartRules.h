#pragma once

#include "common/ApplicationState.h"

#include <QDate>
#include <Qt>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

class LocaleSource;

// What the chart shows: the relative series (CPM), the mass series (mg/m3), or nothing.
enum class ChartMode { Relative, Mass, Neither };

ChartMode ModeOf(const ApplicationState& state);

struct AxisRange {
    double minimum = 0;
    double maximum = 0;

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// The full timestamp of a sample: its date text joined with its time-of-day text, read by the
// user's rules, as a day number. A part that does not read counts as 0 (midnight, or day 0).
double SampleClock(const LocaleSource& locale, const QString& dateText, const QString& timeText);
// The same for a date that is a value already.
double SampleClockOn(const QDate& date, const LocaleSource& locale, const QString& timeText);

// Width in days of the scrolling time axis for the number of digits of the sampling interval.
double TimeWindowFor(qint16 timeDigits);

// The time axis after sample i at full timestamp x: sample 1 opens a window of the given width,
// later samples push the window along once they pass its right end.
AxisRange NextTimeAxis(qint32 i, double x, double window, const AxisRange& current);

// The left axis when a measurement starts; nothing in neither mode.
std::optional<AxisRange> LeftAxisStartScale(ChartMode mode);

// The left-axis maximum after a line point of value v, when it has to grow: 30 % headroom in
// whole CPM in relative mode, 20 % in mass mode.
std::optional<double> WidenedLineAxis(ChartMode mode, double v, double maximum);

// The left-axis maximum after a bar of value v, when it has to grow.
std::optional<double> WidenedBarAxis(double v, double maximum);

// The integrated-value view: 0 untouched, 1 on, 2 switched off and not yet shrunk.
qint16 IntegratedViewAfterClick(qint16 state, bool ticked);

// The left-axis maximum a sample brings back after the view was switched off, and the new state.
struct IntegratedViewShrink {
    double maximum;
    qint16 state;
};
std::optional<IntegratedViewShrink> IntegratedViewRescale(qint16 state, ChartMode mode, double maximum);

// A horizontal alarm line over the chart.
struct AlarmLine {
    double value;
    Qt::PenStyle style;
    int labelId;  // the short name drawn at the line, so a user knows which alarm it is

    friend bool operator==(const AlarmLine&, const AlarmLine&) = default;
};

// The alarm lines to draw, TWA, STEL, then C: in mass mode only, each when its flag is set and the
// left axis reaches its value.
std::vector<AlarmLine> AlarmLinesToDraw(const ApplicationState& state, ChartMode mode, double leftMaximum);

// The visible range after the user moved it before the first sample: back to the first sample.
std::optional<AxisRange> GuardedView(const AxisRange& bottom, double firstSampleTime);

// The row the data table scrolls to for sample i, keeping the newest rows in view: the first row
// up to the sixth sample, wherever the table stood before (the rows of an earlier measurement).
qint32 FirstVisibleRowFor(qint32 i);

}  // namespace tarvelo
