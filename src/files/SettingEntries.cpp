#include "files/SettingEntries.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"
#include "i18n/Locale.h"
#include "i18n/StringTable.h"
#include "link/ProgramCommands.h"

#include <optional>

namespace tarvelo {
namespace {

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

// The number of a date field of minDigits to maxDigits ASCII digits and nothing else; nothing for
// any other text, so that neither a letter nor a digit too many is read past.
std::optional<int> DateFieldNumber(const QString& field, qsizetype minDigits, qsizetype maxDigits)
{
    if (field.size() < minDigits || field.size() > maxDigits) return std::nullopt;
    int number = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9') return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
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
    // The fields are told apart by the separators, never by position: a layout without leading
    // zeros has one or two digits in its month and day whatever the picture shows.
    const auto fields = SplitDateText(state, state.DustMeasureStartDate);
    if (!fields) return false;
    const auto year = DateFieldNumber(fields->year, state.YearDigits, state.YearDigits);
    const auto month = DateFieldNumber(fields->month, 1, 2);
    const auto day = DateFieldNumber(fields->day, 1, 2);
    if (!year || !month || !day) return false;
    // A year of zeros is the instrument's "no start date", whatever its month and day say.
    if (*year == 0) return true;
    // Two-digit years are of this century, as the program command sends them.
    const int fullYear = state.YearDigits == 2 ? 2000 + *year : *year;
    return InRange(*month, 1, 12) &&
           InRange(*day, 1, DaysInMonth(static_cast<qint16>(fullYear), static_cast<qint16>(*month)));
}

}  // namespace tarvelo
