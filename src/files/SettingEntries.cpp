#include "files/SettingEntries.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"
#include "link/ProgramCommands.h"

namespace tarvelo {
namespace {

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

// The number in a date field, from a 1-based position, as the layout check measured it.
int DateField(const QString& date, qint16 position, int length)
{
    return static_cast<int>(LenientNumber(QStringView(date).mid(qMax(position - 1, 0), length)));
}

}  // namespace

TypedResult CheckTypedEntry(const EntryRange& range, const QString& text, bool emptyIsZero)
{
    if (text.isEmpty() && !emptyIsZero) return {TypedEntry::Ignored, 0};
    const double value = LenientNumber(text);
    if (InRange(value, range.typingLow, range.typingHigh)) return {TypedEntry::Accepted, value};
    return {TypedEntry::Rejected, value};
}

bool AcceptedOnLeaving(const EntryRange& range, double value)
{
    return InRange(value, range.leavingLow, range.leavingHigh);
}

bool SamplingTimeIsZero(double minutes, double seconds)
{
    return minutes == 0 && seconds == 0;
}

QString RangeMessage(const ApplicationState& state, const EntryRange& range)
{
    return ResString(state, kStrOverRange) + QLatin1String(range.suffix);
}

bool StartDateInCalendar(const ApplicationState& state)
{
    const QString& date = state.DustMeasureStartDate;
    const int year = DateField(date, state.YearPos, state.YearDigits);
    const int month = DateField(date, state.MonthPos, state.MonthLeadingZero == 0 ? 1 : 2);
    const int day = DateField(date, state.DayPos, state.DayLeadingZero == 0 ? 1 : 2);
    if (!InRange(month, 0, 12)) return false;
    return InRange(day, 0, DaysInMonth(static_cast<qint16>(year), static_cast<qint16>(month)));
}

}  // namespace tarvelo
