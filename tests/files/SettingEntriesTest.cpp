/*
 * Runs tables of texts through the checks for the setting boxes and for the start date.
 * CheckTypedEntry judges a text while it is typed and yields a number, which AcceptedOnLeaving
 * then judges by a stricter lower limit. RangeMessage words the limits in the language named in
 * the state. StartDateInCalendar takes its date, separator, field order and year length from the
 * state, so these four have to be set before the call.
 */
#include "common/ApplicationState.h"
#include "files/SettingEntries.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// Typing allows values below the minimum, since a number has to pass through them: on the way to
// 0.0013 the box holds 0 and 0.00, which are accepted while typing but not on leaving. Values
// above the maximum are rejected at once, as are negative ones.
TEST(SettingEntries, TypingAndLeavingRanges)
{
    const struct {
        const char* box;
        const EntryRange& range;
        const char* text;
        // Decides what an empty box means: with false the text is ignored, with true it counts as
        // 0, which is accepted while typing and refused on leaving.
        bool emptyIsZero;
        TypedEntry verdict;
        // The number at the start of the text: " 12abc" gives 12, and "x" gives 0, which the
        // seconds accept in both checks.
        double value;
        bool acceptedOnLeaving;
    } cases[] = {
        {"number", kMeasureNumberEntry, "30000", false, TypedEntry::Accepted, 30000, true},
        {"number", kMeasureNumberEntry, "30001", false, TypedEntry::Rejected, 30001, false},
        {"number", kMeasureNumberEntry, "0", false, TypedEntry::Accepted, 0, false},
        {"number", kMeasureNumberEntry, "", false, TypedEntry::Ignored, 0, false},
        {"number", kMeasureNumberEntry, " 12abc", false, TypedEntry::Accepted, 12, true},
        {"number", kMeasureNumberEntry, "-1", false, TypedEntry::Rejected, -1, false},
        {"minute", kSamplingMinuteEntry, "99", false, TypedEntry::Accepted, 99, true},
        {"minute", kSamplingMinuteEntry, "100", false, TypedEntry::Rejected, 100, false},
        {"second", kSamplingSecondEntry, "59", false, TypedEntry::Accepted, 59, true},
        {"second", kSamplingSecondEntry, "60", false, TypedEntry::Rejected, 60, false},
        {"second", kSamplingSecondEntry, "x", false, TypedEntry::Accepted, 0, true},
        {"k-factor", kKFactorEntry, "0.0099", true, TypedEntry::Accepted, 0.0099, true},
        {"k-factor", kKFactorEntry, "0.0001", true, TypedEntry::Accepted, 0.0001, true},
        {"k-factor", kKFactorEntry, "0.01", true, TypedEntry::Rejected, 0.01, false},
        {"k-factor", kKFactorEntry, "0", true, TypedEntry::Accepted, 0, false},
        {"k-factor", kKFactorEntry, "0.00005", true, TypedEntry::Accepted, 0.00005, false},
        {"k-factor", kKFactorEntry, "", true, TypedEntry::Accepted, 0, false},
        // A comma ends the number, whatever the user's locale writes.
        {"k-factor", kKFactorEntry, "0,0012", true, TypedEntry::Accepted, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box << " \"" << c.text << "\"");
        const TypedResult typed = CheckTypedEntry(c.range, QString::fromUtf8(c.text), c.emptyIsZero);
        EXPECT_EQ(typed.verdict, c.verdict);
        // An ignored text has no number to judge, so value and acceptedOnLeaving are not compared
        // for it.
        if (typed.verdict != TypedEntry::Ignored) {
            EXPECT_DOUBLE_EQ(typed.value, c.value);
            EXPECT_EQ(AcceptedOnLeaving(c.range, typed.value), c.acceptedOnLeaving);
        }
    }
}

TEST(SettingEntries, RangeMessageInBothLanguages)
{
    ApplicationState state;
    state.SystemLanguageName = QStringLiteral("English");
    // The limits shown are those for leaving the box, so the message says 1 although 0 may be
    // typed.
    EXPECT_EQ(RangeMessage(state, kMeasureNumberEntry),
              QStringLiteral("It is over the setting range. Redo setup.(1-30000)"));
    // The same state is used again, so the language must be looked up at each call.
    state.SystemLanguageName = QStringLiteral("Japanese");
    EXPECT_EQ(RangeMessage(state, kKFactorEntry),
              QStringLiteral("設定範囲を超えています。設定し直して下さい。(0.0001-0.0099)"));
}

// Covers leap years (2000 is one, 2100 is not), month lengths, the orders of the fields and
// malformed texts. The separator must match the state's: "2025-05-17" fails when "/" is set.
TEST(SettingEntries, StartDateInCalendarSplitsAtTheSeparatorInTheSystemsOrder)
{
    const struct {
        const char* date;
        const char* separator;
        // As the rows show, order 1 is year/month/day, 2 year/day/month, 3 month/day/year, 4
        // month/year/day, 5 day/month/year and 6 day/year/month; 0 makes any date fail here. For
        // example, "2025/15/02" is 15 February under order 2. yearDigits is the length the year
        // must have: "25/05/17" fails with 4, while "29.02.24" passes with 2.
        qint16 order, yearDigits;
        bool inCalendar;
    } cases[] = {
        {"2024/02/29", "/", 1, 4, true},
        {"2000/02/29", "/", 1, 4, true},
        {"2025/02/29", "/", 1, 4, false},
        {"2100/02/29", "/", 1, 4, false},
        {"2025/13/01", "/", 1, 4, false},
        {"2025/04/31", "/", 1, 4, false},
        {"2025/00/10", "/", 1, 4, false},
        {"2025/01/00", "/", 1, 4, false},
        // The zero date means "no start date" whatever its month and day.
        {"0000/00/00", "/", 1, 4, true},
        {"29.02.2025", ".", 5, 4, false},
        {"31.12.2025", ".", 5, 4, true},
        {"1.2.2025", ".", 5, 4, true},
        // Without leading zeros a field of two digits is read whole: 13 is no month.
        {"2/29/2024", "/", 3, 4, true},
        {"13/1/2028", "/", 3, 4, false},
        {"12/32/2028", "/", 3, 4, false},
        {"2028/2/30", "/", 1, 4, false},
        {"29.02.24", ".", 5, 2, true},
        {"29.02.25", ".", 5, 2, false},
        {"2025/15/02", "/", 2, 4, true},
        {"02/2025/15", "/", 4, 4, true},
        {"15/2025/02", "/", 6, 4, true},
        // Hostile texts: nothing is read past a character that is no digit, nor past a digit too many.
        {"2025/05/17\x01", "/", 1, 4, false},
        {"2025/\t5/17", "/", 1, 4, false},
        {"2025/05/ 7", "/", 1, 4, false},
        {"2025/005/17", "/", 1, 4, false},
        {"2025/05/99999999999999999999", "/", 1, 4, false},
        {"99999999999/05/17", "/", 1, 4, false},
        {"25/05/17", "/", 1, 4, false},
        {"2025/05/17/01", "/", 1, 4, false},
        {"2025/05", "/", 1, 4, false},
        {"2025//17", "/", 1, 4, false},
        {"2025/+5/17", "/", 1, 4, false},
        {"2025/\u0665/17", "/", 1, 4, false},  // an Arabic-Indic five
        {"", "/", 1, 4, false},
        {"2025-05-17", "/", 1, 4, false},
        {"2025/05/17", "/", 0, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        ApplicationState state;
        // Decoded as UTF-8 because one row holds a digit outside ASCII, which has to arrive as a
        // single character.
        state.DustMeasureStartDate = QString::fromUtf8(c.date);
        state.DateSeparator = QString::fromLatin1(c.separator);
        state.DateOrder = c.order;
        state.YearDigits = c.yearDigits;
        EXPECT_EQ(StartDateInCalendar(state), c.inCalendar);
    }
}

}  // namespace
}  // namespace tarvelo
