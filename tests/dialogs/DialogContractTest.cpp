#include "DialogFixture.h"

#include "dialogs/FrmMeasureSetting.h"

#include <QSignalSpy>
#include <QTest>

namespace tarvelo::test {
namespace {

class DialogContract : public ::testing::TestWithParam<CloseWay>, public DialogFixture {};

TEST_P(DialogContract, MainWindowIsDisabledWhileOpenAndBackWhenClosed)
{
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "a closed dialog is gone, not hidden";
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogContract, ::testing::ValuesIn(kEveryCloseWay));

}  // namespace
}  // namespace tarvelo::test
