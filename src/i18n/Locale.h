#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class Clock;
class LocaleSource;

// Fills the locale fields of the state from the system's regional settings: the short-date
// picture, separators, century and leading-zero switches, the field order (DateOrder 1 y-m-d,
// 2 y-d-m, 3 m-d-y, 4 m-y-d, 5 d-m-y, 6 d-y-m) with the field positions in today's date text,
// and the time picture with its switches. Every other operation here calls it first, so a change
// of the regional settings shows at the next call.
void LoadDateFormat(ApplicationState& state, const LocaleSource& locale, const Clock& clock);

// A date text in the system's layout as the instrument wants it: year, separator, two-digit month,
// separator, two-digit day ("2019/1/5" -> "2019/01/05", "05.01.19" -> "19.01.05"). A start date
// whose year is all zeros (no start date set) gives "0000/00/00", or "00/00/00" with two-digit years.
QString NormalizeDateText(ApplicationState& state, const Platform& platform, const QString& text);

// The three fields of a date text in the system's layout: the text split at DateSeparator, the
// pieces named by DateOrder. Nothing for a text of more or fewer than three pieces, or without a
// known order or separator.
struct DateTextFields {
    QString year;
    QString month;
    QString day;
};
std::optional<DateTextFields> SplitDateText(const ApplicationState& state, const QString& text);

// The time of day as the instrument's clock reads it: two-digit 24-hour hour, minutes and seconds
// joined by the system's time separator, whatever clock the system shows.
QString CurrentTimeText(ApplicationState& state, const Platform& platform);

// Whether DustMeasureStartDate has the date separator in front of its second and third fields;
// shows "The setup is incorrect. Redo setup." and answers false when not.
bool CheckStartDate(ApplicationState& state, Platform& platform);

// Kind 1: a start time earlier than now on a start date of today shows "Start time is invalid."
// and sets skipB to 1, so the same check does not ask twice. Any other kind: a start date before
// today shows "Start date is invalid.". True when skipA or skipB is set, for the zero date, and
// for a date or time that cannot be read.
bool CheckStartDateTime(ApplicationState& state, Platform& platform, qint16& skipA, qint16& skipB, qint16 kind);

}  // namespace tarvelo
