/*
 * Checks the measurement settings dialog, where a number of measurements (Text1) and an interval
 * in seconds (Text3) give a total time shown in Text4 to Text6. Each edit is read, rewritten in
 * normal form, stored and multiplied out at once. A value above the range is refused during entry,
 * while zero is tolerated until the field is left; both refusals show message 220 and bring back
 * the value from loading. Cancel restores the stored settings, OK keeps the edits.
 */
#include "DialogFixture.h"

#include "dialogs/FrmMeasureSetting.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"

#include <QLineEdit>
#include <QTest>

namespace tarvelo::test {
namespace {

// Message 220 with a range; the cases below name the range only, since the string table is not
// readable before main runs.
QString rangeMessage(const char* range)
{
    return EnglishText(220) + QLatin1String(range);
}
constexpr const char* kNumberRange = "(1-65500)";
constexpr const char* kIntervalRange = "(1-900)";

class MeasureSetting : public DialogFixture {
public:
    MeasureSetting()
    {
        // The stored defaults: the totals on file do not follow from number and interval.
        env.state.MeasureNumber = 100;
        // Despite its name this field holds the interval in seconds, as the totals show: 100
        // measurements at 30 give 50 minutes.
        env.state.MeasureTime_Minute = 1;
        env.state.MeasureTime_Hour = 0;
        env.state.TotalMeasureTime_Hour = 1;
        env.state.TotalMeasureTime_Minute = 40;
        env.state.TotalMeasureTime_Second = 0;
        dialog = open<FrmMeasureSetting>();
    }
    QLineEdit* text(int number) const
    {
        return Child<QLineEdit>(dialog, QStringLiteral("Text%1").arg(number).toLatin1().constData());
    }
    // Hours, minutes and seconds, in that order.
    QStringList totals() const { return {text(4)->text(), text(5)->text(), text(6)->text()}; }

    FrmMeasureSetting* dialog = nullptr;
};

class MeasureSettingTest : public ::testing::Test, public MeasureSetting {};

TEST_F(MeasureSettingTest, OpensWithTheTotalsOfTheNumberAndIntervalShown)
{
    EXPECT_EQ(text(1)->text(), "100");
    EXPECT_EQ(text(3)->text(), "1");
    EXPECT_EQ(totals(), QStringList({"0", "1", "40"}));  // 100 x 1 s, not the stored 1 : 40 : 0
    EXPECT_TRUE(text(2)->isHidden());
    // The totals are results, so the user cannot edit them.
    for (int number : {4, 5, 6}) EXPECT_FALSE(text(number)->isEnabled());
}

struct TotalCase {
    const char* number;
    const char* interval;
    QStringList totals;
};
void PrintTo(const TotalCase& c, std::ostream* os)
{
    *os << c.number << "x" << c.interval << "s";
}

class MeasureSettingTotals : public ::testing::TestWithParam<TotalCase>, public MeasureSetting {};

TEST_P(MeasureSettingTotals, FollowEveryKeystroke)
{
    type(text(1), GetParam().number);
    type(text(3), GetParam().interval);
    EXPECT_EQ(totals(), GetParam().totals);
    // The state must follow as well as the display; its numbers are turned into text so that one
    // expected list serves both.
    EXPECT_EQ(QStringList({GeneralNumberForm(env.state.TotalMeasureTime_Hour),
                           GeneralNumberForm(env.state.TotalMeasureTime_Minute),
                           GeneralNumberForm(env.state.TotalMeasureTime_Second)}),
              GetParam().totals);
}

// 100 x 30 s is 3000 s, or 50 minutes. The highest accepted pair gives 65500 x 900 = 58950000 s,
// exactly 16375 hours.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureSettingTotals,
                         ::testing::Values(TotalCase{"100", "30", {"0", "50", "0"}},
                                           TotalCase{"65500", "900", {"16375", "0", "0"}}));

// One entry in a field, typed key by key or pasted in one piece, and what it leaves.
struct EntryCase {
    const char* name;
    int field;  // 1 number, 3 interval
    const char* entry;
    // Matters because typed text is judged after each key: "-5" typed would begin as a lone minus,
    // which is rewritten to 0 before the 5 arrives.
    bool pasted;
    const char* shown;
    double value;
    const char* range;  // of message 220; nullptr: no message
};
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeasureSettingEntry : public ::testing::TestWithParam<EntryCase>, public MeasureSetting {};

TEST_P(MeasureSettingEntry, IsReadAndRewrittenInItsNormalForm)
{
    const EntryCase& c = GetParam();
    if (c.pasted)
        paste(text(c.field), c.entry);
    else
        type(text(c.field), c.entry);
    EXPECT_EQ(text(c.field)->text(), c.shown);
    EXPECT_EQ(c.field == 1 ? env.state.MeasureNumber : env.state.MeasureTime_Minute, c.value);
    const auto shown = env.messages.take();
    // A null range stands for an entry that must pass without any message.
    ASSERT_EQ(shown.size(), c.range ? 1 : 0);
    if (!shown.isEmpty()) {
        EXPECT_EQ(shown[0].text, rangeMessage(c.range));
        EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(shown[0].title, EnglishText(101));
    }
}

// Reading skips leading blanks and stops at the first character that does not fit, so "  7x" gives
// 7. The number keeps a fraction, while the interval is rounded to a whole number with halves
// going to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. A refused entry returns to the
// value from loading, 100 or 1, not to the last accepted keystroke.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureSettingEntry,
    ::testing::Values(EntryCase{"LetterAfterDigitsVanishes", 1, "12a", false, "12", 12, nullptr},
                      EntryCase{"LoneMinusReadsZero", 1, "-", false, "0", 0, nullptr},
                      EntryCase{"MinusZeroReadsZero", 1, "-0", true, "0", 0, nullptr},
                      EntryCase{"LeadingBlanksSkipped", 1, "  7x", true, "7", 7, nullptr},
                      EntryCase{"FractionKept", 1, "12.5", true, "12.5", 12.5, nullptr},
                      EntryCase{"NegativePasteRejected", 1, "-5", true, "100", 100, kNumberRange},
                      EntryCase{"FifthDigitOverRangeRejected", 1, "70000", false, "100", 100, kNumberRange},
                      EntryCase{"HighestNumberAccepted", 1, "65500", false, "65500", 65500, nullptr},
                      EntryCase{"IntervalOverRangeRejected", 3, "901", false, "1", 1, kIntervalRange},
                      EntryCase{"IntervalZeroAcceptedWhileTyping", 3, "0", false, "0", 0, nullptr},
                      EntryCase{"IntervalHalfRoundsToEven", 3, "12.5", true, "12", 12, nullptr},
                      EntryCase{"IntervalHalfRoundsUpToEven", 3, "13.5", true, "14", 14, {}}));

TEST_F(MeasureSettingTest, RejectedEntryShowsTheTotalsOfTheRestoredNumber)
{
    type(text(3), "30");
    type(text(1), "70000");  // 7000 is taken before the fifth digit is refused
    EXPECT_EQ(env.messages.takeTexts(), QStringList({rangeMessage(kNumberRange)}));
    EXPECT_EQ(text(1)->text(), "100");
    // Computed afresh from 100 x 30 s. Totals left over from the accepted 7000 would read 58 : 20
    // : 0.
    EXPECT_EQ(totals(), QStringList({"0", "50", "0"}));
}

struct LeaveCase {
    const char* name;
    int field;
    const char* entry;
    const char* range;
    const char* restored;
};
void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeasureSettingLeave : public ::testing::TestWithParam<LeaveCase>, public MeasureSetting {};

TEST_P(MeasureSettingLeave, BelowOneIsRefusedOnLeavingAndTheValueFromLoadReturns)
{
    const LeaveCase& c = GetParam();
    type(text(c.field), c.entry);
    // A cleared field is rewritten to 0 and accepted for the moment, so the user can go on typing
    // without being interrupted.
    EXPECT_EQ(text(c.field)->text(), "0");
    EXPECT_EQ(env.messages.pending(), 0);
    if (c.field == 1) {
        EXPECT_EQ(totals(), QStringList({"0", "0", "0"}));
    }

    // The focus goes to the other input field, whose value is valid, so the one message expected
    // can come only from the field being left.
    leave(text(c.field), text(c.field == 1 ? 3 : 1));
    EXPECT_EQ(env.messages.takeTexts(), QStringList({rangeMessage(c.range)}));
    EXPECT_EQ(text(c.field)->text(), c.restored);
    // The refusal does not pull the focus back; the restored value is valid, so the user may move
    // on.
    EXPECT_FALSE(text(c.field)->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureSettingLeave,
                         ::testing::Values(LeaveCase{"ClearedNumber", 1, "", kNumberRange, "100"},
                                           LeaveCase{"ZeroInterval", 3, "0", kIntervalRange, "1"}));

TEST_F(MeasureSettingTest, FocusTakenByAnotherWindowIsNoLeaving)
{
    // A message box takes the focus the same way; counting it would raise the next box at once.
    type(text(1), "");
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    text(1)->setFocus();
    // Without a parent this line edit is a window of its own, so the focus leaves the dialog
    // altogether.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QCoreApplication::processEvents();
    // Makes sure the focus has really gone, or the missing message below would prove nothing.
    ASSERT_FALSE(text(1)->hasFocus());
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(text(1)->text(), "0");
}

TEST_F(MeasureSettingTest, LeavingAnAcceptedValueSaysNothingAndEnteringSelectsTheText)
{
    type(text(1), "250");
    leave(text(1), text(3));
    EXPECT_EQ(env.messages.pending(), 0);
    // Arriving in Text3 by Tab selects its text, so the next key replaces the old value.
    EXPECT_EQ(text(3)->selectedText(), "1");
    EXPECT_EQ(env.state.MeasureNumber, 250);
}

TEST_F(MeasureSettingTest, CancelRestoresNumberIntervalAndTotals)
{
    type(text(1), "200");
    type(text(3), "45");
    // 200 x 45 s is 9000 s, or 2 hours 30 minutes.
    ASSERT_EQ(totals(), QStringList({"2", "30", "0"}));
    closeBy(dialog, CloseWay::Cancel);
    EXPECT_EQ(env.state.MeasureNumber, 100);
    EXPECT_EQ(env.state.MeasureTime_Minute, 1);
    // The totals return to the stored 1 : 40 : 0, not to the 0 : 1 : 40 shown at opening, so the
    // dialog must save them before it recalculates.
    EXPECT_EQ(env.state.TotalMeasureTime_Hour, 1);
    EXPECT_EQ(env.state.TotalMeasureTime_Minute, 40);
    EXPECT_EQ(env.state.TotalMeasureTime_Second, 0);
}

TEST_F(MeasureSettingTest, OkKeepsTheEdits)
{
    type(text(1), "200");
    type(text(3), "45");
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(env.state.MeasureNumber, 200);
    EXPECT_EQ(env.state.MeasureTime_Minute, 45);
    EXPECT_EQ(env.state.TotalMeasureTime_Hour, 2);
    EXPECT_EQ(env.state.TotalMeasureTime_Minute, 30);
    // The interval stays wholly in MeasureTime_Minute; the hour field keeps the 0 it had at
    // loading.
    EXPECT_EQ(env.state.MeasureTime_Hour, 0);
}

}  // namespace
}  // namespace tarvelo::test
