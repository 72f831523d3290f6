/*
 * Checks what a dialog owes the main window from opening to closing, and what Enter does inside
 * it. The first test runs once for each way of closing: the main window is disabled and the
 * dialog's handle is published while it is open, and closing undoes both and destroys the dialog.
 * The second test sends Return to a text box, a button and a check box in turn.
 */
#include "DialogFixture.h"

#include "dialogs/FrmGraphSetting.h"
#include "dialogs/FrmMeasureSetting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tarvelo::test {
namespace {

class DialogContract : public ::testing::TestWithParam<CloseWay>, public DialogFixture {};

TEST_P(DialogContract, MainWindowIsDisabledWhileOpenAndBackWhenClosed)
{
    // Both values lie inside the accepted ranges; otherwise the dialog would refuse to close by
    // OK.
    env.state.MeasureNumber = 100;
    env.state.MeasureTime_Minute = 1;
    env.state.ActiveDialogHandle = kNoDialogRaised;
    QPointer<FrmMeasureSetting> dialog = open<FrmMeasureSetting>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, static_cast<WindowHandle>(dialog->winId()));

    QSignalSpy closed(dialog.data(), &TarveloDialog::closed);
    closeBy(dialog, GetParam());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, 0);
    // Deferred deletion normally waits for the event loop, so it is forced here; the QPointer then
    // turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "a closed dialog is gone, not hidden";
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogContract, ::testing::ValuesIn(kEveryCloseWay));

class DialogEnterTest : public ::testing::Test, public DialogFixture {};

TEST_F(DialogEnterTest, EnterIsOkOutsideATextBoxAndNothingInOne)
{
    env.state.MeasureNumber = 100;
    env.state.MeasureTime_Minute = 1;
    QPointer<FrmMeasureSetting> measure = open<FrmMeasureSetting>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(measure));
    auto* number = Child<QLineEdit>(measure, "Text1");
    number->setFocus();
    type(number, QStringLiteral("12"));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(measure->isVisible()) << "a value being typed is never taken by Enter";
    auto* cancel = Child<QPushButton>(measure, "Command2");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(measure->isVisible()) << "Enter presses the focused button";
    // Typing had already put 12 into the state; the focused button is Cancel, which brings 100
    // back.
    EXPECT_EQ(env.state.MeasureNumber, 100);

    env.state.RelativeCFlg = kFalse;
    // A mass series must be on and the relative ones off, or Check5 could be disabled and ignore
    // the keys.
    env.state.MassCFlg = kTrue;
    QPointer<FrmGraphSetting> graph = open<FrmGraphSetting>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(graph));
    auto* twa = Child<QCheckBox>(graph, "Check5");
    twa->setFocus();
    QTest::keyClick(twa, Qt::Key_Space);
    // Read after Space has toggled the box, so the last check fails if Return toggles it again.
    const Flag chosen = env.state.MassTWAFlg;
    QTest::keyClick(twa, Qt::Key_Return);
    EXPECT_FALSE(graph->isVisible()) << "Enter on a check box is OK";
    EXPECT_EQ(env.state.MassTWAFlg, chosen) << "OK keeps the choice";
}

}  // namespace
}  // namespace tarvelo::test
