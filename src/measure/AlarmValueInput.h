#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;

// What a change of an alarm value box's text does to its variable.
enum class AlarmTextResult { Empty, Accepted, OutOfRange };

// Typing may pass through 0 on the way to 0.05, so while the text changes 0 to 10 is taken; an
// empty text changes nothing, any other value is refused and the variable keeps its last value.
AlarmTextResult ApplyAlarmText(const QString& text, double& variable);

// Leaving the box needs a usable alarm value, 0.001 to 10. The variable counts, not the text.
bool AlarmValueMayLeave(double variable);

// The three alarm values, in the order of their boxes Text1 to Text3.
enum class AlarmBox { Twa, Stel, Ceiling };

// The first alarm value that could not leave its box; none when all three are usable.
std::optional<AlarmBox> FirstUnusableAlarmValue(const ApplicationState& state);

// "It is over the setting range. Redo setup.(0.001-10)", titled with string 161.
QString AlarmRangeMessage(const ApplicationState& state);
QString AlarmRangeTitle(const ApplicationState& state);

}  // namespace tarvelo
