/*
 * Decides whether a typed alarm text reaches its variable and whether the stored value is fit for
 * use. Typing has the wider range: "0" on the way to "0.5" is stored, but the leave check refuses
 * it.
 */
#include "measure/AlarmValueInput.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"

#include <utility>

namespace tarvelo {
namespace {

constexpr double kTypedMinimum = 0;
constexpr double kUsableMinimum = 0.001;
constexpr double kMaximum = 10;

}  // namespace

AlarmTextResult ApplyAlarmText(const QString& text, double& variable)
{
    // Empty and out-of-range texts both leave the variable as it was, so the caller can show the
    // earlier value again.
    if (text.isEmpty()) return AlarmTextResult::Empty;
    const double value = LenientNumber(text);
    if (value < kTypedMinimum || value > kMaximum) return AlarmTextResult::OutOfRange;
    variable = value;
    return AlarmTextResult::Accepted;
}

bool AlarmValueMayLeave(double variable)
{
    return variable >= kUsableMinimum && variable <= kMaximum;
}

std::optional<AlarmBox> FirstUnusableAlarmValue(const ApplicationState& state)
{
    // The order decides which box is reported: with STEL_Alarm and C_Alarm both 0, the answer is
    // Stel.
    const std::pair<double, AlarmBox> values[] = {
        {state.TWA_Alarm, AlarmBox::Twa}, {state.STEL_Alarm, AlarmBox::Stel}, {state.C_Alarm, AlarmBox::Ceiling}};
    for (const auto& [value, box] : values)
        if (!AlarmValueMayLeave(value)) return box;
    return std::nullopt;
}

QString AlarmRangeMessage(const ApplicationState& state)
{
    return ResString(state, kStrOverRange) + QStringLiteral("(0.001-10)");
}

QString AlarmRangeTitle(const ApplicationState& state)
{
    return ResString(state, kStrInstrumentSettingTitle);
}

}  // namespace tarvelo
