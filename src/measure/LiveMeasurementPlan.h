#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvelo {

struct ApplicationState;

// The intervals of the two timers that pace a live measurement with a sampling interval of s seconds.
// The minute timer counts IntervalMinutes ticks, then the sample timer fires once.
struct IntervalTimers {
    double IntervalMinutes = 1;
    int minuteTimerMs = 0;
    int sampleTimerMs = 1;
};

// In run mode an interval shorter than a minute ends 100 ms early, so the cycle is already waiting
// when the instrument's record arrives.
IntervalTimers ComputeIntervalTimers(int samplingSeconds, bool runMode);

// Samples per 15 minutes: the fewest whole samples that cover 900 seconds.
qint16 ComputeStelWindowLength(int samplingSeconds);

// The start command's parameter and the starting view of the time axis, by sampling interval.
struct StartPlan {
    QByteArray parameter;  // s as four digits: "0010" for 10 s
    qint16 TimeDigits = 0;
    double startWidthDays = 0;  // W0, the first visible span of the time axis
    double labelStepDays = 0;   // one second or one minute
};

// std::nullopt for intervals of five digits or more, which leave digits and axis as they are.
std::optional<StartPlan> StartPlanFor(int samplingSeconds);

// The start command as it goes on the line: "D", the parameter, CR LF.
QByteArray StartCommand(const StartPlan& plan);

// TWA_Alarm <= STEL_Alarm <= C_Alarm, which a start requires.
bool AlarmsInOrder(const ApplicationState& state);

// The message shown when the alarm values are out of order.
QString AlarmOrderMessage(const ApplicationState& state);

// Values that the settings dialogs never produce but a hand-edited settings file can hold; a
// measurement with them would divide by zero or size the table beyond the instrument's range.
inline constexpr int kMinSamplingSeconds = 1;
inline constexpr int kMaxSamplingSeconds = 900;
inline constexpr double kMaxMeasureNumber = 65500;
bool MeasurementSettingsInRange(const ApplicationState& state);

}  // namespace tarvelo
