#include "common/ApplicationState.h"
#include "files/SettingEntries.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(SettingEntries, TypingAndLeavingRanges)
{
    const struct {
        const char* box;
        const EntryRange& range;
        const char* text;
        bool emptyIsZero;
        TypedEntry verdict;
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
    EXPECT_EQ(RangeMessage(state, kMeasureNumberEntry),
              QStringLiteral("It is over the setting range. Redo setup.(1-30000)"));
    state.SystemLanguageName = QStringLiteral("Japanese");
    EXPECT_EQ(RangeMessage(state, kKFactorEntry),
              QStringLiteral("設定範囲を超えています。設定し直して下さい。(0.0001-0.0099)"));
}

TEST(SettingEntries, StartDateInCalendarByMeasuredPositions)
{
    const struct {
        const char* date;
        qint16 yearPos, monthPos, dayPos, yearDigits, monthZero, dayZero;
        bool inCalendar;
    } cases[] = {
        {"2024/02/29", 1, 6, 9, 4, 1, 1, true},
        {"2000/02/29", 1, 6, 9, 4, 1, 1, true},
        {"2025/02/29", 1, 6, 9, 4, 1, 1, false},
        {"2100/02/29", 1, 6, 9, 4, 1, 1, false},
        {"2025/13/01", 1, 6, 9, 4, 1, 1, false},
        {"2025/04/31", 1, 6, 9, 4, 1, 1, false},
        // Month and day 0 pass: the zero date's fields.
        {"2025/00/00", 1, 6, 9, 4, 1, 1, true},
        {"29.02.2025", 7, 4, 1, 4, 1, 1, false},
        // Without leading zeros the month and the day are one character each.
        {"2/29/2024", 6, 1, 3, 4, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        ApplicationState state;
        state.DustMeasureStartDate = QString::fromUtf8(c.date);
        state.YearPos = c.yearPos;
        state.MonthPos = c.monthPos;
        state.DayPos = c.dayPos;
        state.YearDigits = c.yearDigits;
        state.MonthLeadingZero = c.monthZero;
        state.DayLeadingZero = c.dayZero;
        EXPECT_EQ(StartDateInCalendar(state), c.inCalendar);
    }
}

}  // namespace
}  // namespace tarvelo
