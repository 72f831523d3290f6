/*
 * Supplies the texts a screen reader speaks for the alarm values, the alarm lamps and the chart.
 * The alarm functions find their string ids in one table by alarm box, and the text is looked up
 * with the given state at each call. The chart's text follows from the kind of its subject.
 */
#include "measure/AccessibleNames.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"

namespace tarvelo {
namespace {

struct AlarmTexts {
    int valueName;
    int lampOff;
    int lampOn;
};
// In the order of AlarmBox.
constexpr AlarmTexts kAlarmTexts[] = {
    {kStrAccessibleTwaAlarmValue, kStrAccessibleTwaLampOff, kStrAccessibleTwaLampOn},
    {kStrAccessibleStelAlarmValue, kStrAccessibleStelLampOff, kStrAccessibleStelLampOn},
    {kStrAccessibleCeilingAlarmValue, kStrAccessibleCeilingLampOff, kStrAccessibleCeilingLampOn},
};

// The enum value is the table index, so a new or moved AlarmBox entry needs the same change in
// kAlarmTexts.
const AlarmTexts& TextsOf(AlarmBox box)
{
    return kAlarmTexts[static_cast<int>(box)];
}

}  // namespace

QString AlarmValueAccessibleName(const ApplicationState& state, AlarmBox box)
{
    return ResString(state, TextsOf(box).valueName);
}

QString AlarmValueAccessibleDescription(const ApplicationState& state)
{
    return ResString(state, kStrAccessibleAlarmValueHelp);
}

QString AlarmLampAccessibleName(const ApplicationState& state, AlarmBox box, bool on)
{
    return ResString(state, on ? TextsOf(box).lampOn : TextsOf(box).lampOff);
}

QString ChartAccessibleName(const ApplicationState& state, const ChartSubject& subject)
{
    // Only a live or file subject puts its text into the sentence; for an empty chart the text is
    // ignored.
    switch (subject.kind) {
        case ChartSubject::Kind::Empty:
            return ResString(state, kStrAccessibleChartEmpty);
        case ChartSubject::Kind::Live:
            return ResString(state, kStrAccessibleChartLive).arg(subject.text);
        case ChartSubject::Kind::File:
            return ResString(state, kStrAccessibleChartFile).arg(subject.text);
    }
    return {};
}

}  // namespace tarvelo
