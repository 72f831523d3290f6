/*
 * Checks how nine check boxes and their nine flags in the state move together. Relative series
 * (Check1 and 2) and mass series (Check3 to 6) exclude each other, and the alarm lines (Check7 to
 * 9) are available with the mass group. Clicks write to the state at once, closing without any
 * series is refused with message 300, and Cancel restores the flags found at loading.
 */
#include "DialogFixture.h"

#include "dialogs/FrmGraphSetting.h"
#include "i18n/StringTable.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <array>

namespace tarvelo::test {
namespace {

// The order is that of Check1 to Check9, so the flag of a box stands at its number minus one. The
// expected lists in the tests rely on this.
constexpr Flag ApplicationState::*kFlags[] = {
    &ApplicationState::RelativeCFlg, &ApplicationState::RelativeIntegratedFlg,
    &ApplicationState::MassCFlg,     &ApplicationState::MassIntegratedFlg,
    &ApplicationState::MassTWAFlg,   &ApplicationState::MassSTELFlg,
    &ApplicationState::AlarmCFlg,    &ApplicationState::AlarmTWAFlg,
    &ApplicationState::AlarmSTELFlg,
};
using Flags = std::array<Flag, 9>;

class GraphSetting : public DialogFixture {
public:
    GraphSetting()
    {
        // The stored defaults: the mass series and the alarm lines.
        setFlags({kFalse, kFalse, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue});
        // Opened after the flags are set, because the dialog takes its boxes and its values for
        // Cancel from the state at loading.
        dialog = open<FrmGraphSetting>();
    }
    void setFlags(const Flags& flags)
    {
        for (int i = 0; i < 9; ++i) env.state.*kFlags[i] = flags[i];
    }
    Flags flags() const
    {
        Flags result{};
        for (int i = 0; i < 9; ++i) result[i] = env.state.*kFlags[i];
        return result;
    }
    QCheckBox* box(int number) const
    {
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid during the call to Child.
        return Child<QCheckBox>(dialog, QStringLiteral("Check%1").arg(number).toLatin1().constData());
    }
    // "e" for an enabled box, "-" for a disabled one, Check1 first.
    QString enabling() const
    {
        QString result;
        for (int number = 1; number <= 9; ++number) result += box(number)->isEnabled() ? u'e' : u'-';
        return result;
    }
    void clearSeries()
    {
        // click() toggles, so this clears the mass series only while all four are on; a second
        // call would switch them back on. The alarm lines stay ticked.
        for (int number = 3; number <= 6; ++number) box(number)->click();
    }

    FrmGraphSetting* dialog = nullptr;
};

class GraphSettingTest : public ::testing::Test, public GraphSetting {};

TEST_F(GraphSettingTest, OneGroupAtATimeAndTheAlarmLinesGoWithTheMassGroup)
{
    EXPECT_EQ(enabling(), "--eeeeeee");
    for (int number = 3; number <= 5; ++number) {
        // While Check6 is still on, the mass group remains the chosen one and the relative boxes
        // stay disabled.
        box(number)->click();
        EXPECT_EQ(enabling(), "--eeeeeee") << "after Check" << number;
    }
    box(6)->click();
    // With no series left neither group is chosen, so both can be picked again.
    EXPECT_EQ(enabling(), "eeeeeeeee");

    box(1)->click();
    EXPECT_EQ(enabling(), "ee-------");
    // Choosing a relative series disables the alarm boxes but leaves their flags set: the last
    // three values are still kTrue.
    EXPECT_EQ(flags(), Flags({kTrue, kFalse, kFalse, kFalse, kFalse, kFalse, kTrue, kTrue, kTrue}));
    EXPECT_EQ(box(2)->text(), "Relative Concentration(Integrated value)[CPM]");
    EXPECT_EQ(box(4)->text(), "Mass Concentration(Integrated value) [mg/m3]");
}

class GraphSettingWithoutSeries : public ::testing::TestWithParam<CloseWay>, public GraphSetting {};

TEST_P(GraphSettingWithoutSeries, StaysOpenWithMessage300)
{
    QSignalSpy closed(dialog, &TarveloDialog::closed);
    clearSeries();
    // Cancel, the close box and Escape are refused just like OK, so the check for a series comes
    // before any restoring.
    closeBy(dialog, GetParam());
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, EnglishText(300));
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(shown[0].title, EnglishText(101));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(closed.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, GraphSettingWithoutSeries, ::testing::ValuesIn(kEveryCloseWay));

TEST_F(GraphSettingTest, AlarmLineAloneIsNoChoice)
{
    clearSeries();
    // Check8 and Check9 go off, leaving Check7 as the one ticked box; an alarm line does not count
    // as a series.
    box(8)->click();
    box(9)->click();
    ASSERT_TRUE(box(7)->isChecked());
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(env.messages.takeTexts(), QStringList({EnglishText(300)}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(GraphSettingTest, CancelRestoresAllNineFlagsEvenAfterARefusedOk)
{
    const Flags atLoad = flags();
    QSignalSpy closed(dialog, &TarveloDialog::closed);
    clearSeries();
    // Changes an alarm flag too, so that the comparison at the end covers more than the series.
    box(7)->click();
    closeBy(dialog, CloseWay::Ok);
    ASSERT_EQ(env.messages.takeTexts(), QStringList({EnglishText(300)}));

    // Without a series Cancel would be refused as well. The refused OK must not have made the
    // cleared flags the new values to restore.
    box(2)->click();
    closeBy(dialog, CloseWay::Cancel);
    EXPECT_EQ(flags(), atLoad);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(GraphSettingTest, OkKeepsTheClickedFlags)
{
    box(3)->click();
    box(8)->click();
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(flags(), Flags({kFalse, kFalse, kFalse, kTrue, kTrue, kTrue, kTrue, kFalse, kTrue}));
}

}  // namespace
}  // namespace tarvelo::test
