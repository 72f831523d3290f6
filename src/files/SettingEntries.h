#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;

// The numeric boxes of the instrument settings window accept a wider range while the user types (so
// that a number can be built digit by digit from 0) than they demand when the box is left.
struct EntryRange {
    double typingLow;
    double typingHigh;
    double leavingLow;
    double leavingHigh;
    const char* suffix;  // appended to the range message
};

inline constexpr EntryRange kMeasureNumberEntry{0, 30000, 1, 30000, "(1-30000)"};
inline constexpr EntryRange kSamplingMinuteEntry{0, 99, 0, 99, "(0-99)"};
inline constexpr EntryRange kSamplingSecondEntry{0, 59, 0, 59, "(0-59)"};
inline constexpr EntryRange kKFactorEntry{0, 0.0099, 0.0001, 0.0099, "(0.0001-0.0099)"};

// The total measuring time the window computes from the largest program: 30000 measurements of 99
// minutes 59 seconds. A program file is held to it and to the typing ranges above.
inline constexpr double kMostTotalMinutes = 2999500;

enum class TypedEntry {
    Ignored,   // nothing to store (an empty box where empty means "not yet typed")
    Accepted,  // value goes into the variable
    Rejected,  // outside the typing range: the message, then the restore value
};

struct TypedResult {
    TypedEntry verdict;
    double value;
};

// What a change of a box's text means. The text is read leniently; emptyIsZero makes an empty box
// read as 0 instead of being ignored.
TypedResult CheckTypedEntry(const EntryRange& range, const QString& text, bool emptyIsZero);

// The check when the focus leaves the box.
bool AcceptedOnLeaving(const EntryRange& range, double value);

// A sampling time of 0 minutes and 0 seconds cannot be measured.
bool SamplingTimeIsZero(double minutes, double seconds);

// String 220 followed directly by the range of the box.
QString RangeMessage(const ApplicationState& state, const EntryRange& range);

// DustMeasureStartDate names a day of the calendar: split at the date separator in the system's
// field order, a year of YearDigits digits, a month of one or two digits from 1 to 12 and a day of one
// or two digits from 1 to the days of that month. The zero date (a year of zeros) passes.
bool StartDateInCalendar(const ApplicationState& state);

}  // namespace tarvelo
