/*
 * Opens the main window, its dialogs and the message box in English and in Japanese and measures
 * on the shown widgets whether titles, tab captions, buttons and labels fit. The fixture builds a
 * FrmMenu on a private environment; the dialog test triggers one command after another, finds the
 * dialog that appeared among the top-level windows and passes it to ExpectLooksWhole(). Widths
 * count only once a window is exposed, so the tests wait for that before they measure.
 */
#include "app/FrmMenu.h"
#include "dialogs/TarveloDialog.h"
#include "i18n/StringTable.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowTitle.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {
namespace {

// Every window the main window opens, in each language: whole titles, whole tab captions, controls
// at least as wide as their texts, and no minimise or maximise button on a window of a fixed size.
class WindowLooks : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        env.state.SystemLanguageName = QString::fromLatin1(GetParam());
        // With 0 here the window takes its language from the system language name set above.
        env.state.LanguageNumber = 0;
        window = std::make_unique<FrmMenu>(env.state, env.platform);
        window->show();
        env.state.ProgMode = kFalse;
        env.state.DefaultFolder = env.dir.path();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window was built on env.state and env.platform, so it goes before env does.
    void TearDown() override { window.reset(); }

    // Returns the first visible dialog it meets, or null. That is unambiguous only while a single
    // dialog is open, which is why the dialog test deletes each one.
    TarveloDialog* openDialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TarveloDialog*>(top); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    }

    TestEnvironment env;
    std::unique_ptr<FrmMenu> window;
};

// Pixels a push button must be wider than its text. The & that marks a shortcut is taken out
// before measuring, so &Print needs the width of Print plus 6.
constexpr int kButtonTextMargin = 6;

void ExpectLooksWhole(QWidget& window)
{
    SCOPED_TRACE(window.objectName().toStdString());
    EXPECT_GE(window.width(), TitleBarWidth(window.windowTitle(), window.font())) << window.windowTitle().toStdString();
    if (HasFixedSize(window)) {
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        const QTabBar* bar = tabs->tabBar();
        // No caption may be shortened with an ellipsis, and no tab may lie outside the bar, as it
        // would if the tabs had to be scrolled.
        EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)));
            EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        }
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        // A push button may be narrower than the style's usual minimum, never than its text.
        const int needed =
            qobject_cast<const QPushButton*>(button)
                ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + kButtonTextMargin
                : button->minimumSizeHint().width();
        EXPECT_GE(button->width(), needed) << button->text().toStdString();
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    }
}

TEST_P(WindowLooks, EveryDialogShowsItsTitleAndCaptionsWhole)
{
    const char* commands[] = {"MenuRS232C",         "MenuOption",  "MenuGraphSetting", "MenuMeasureSetting",
                              "MenuTarveloSetting", "MenuVersion", "Command3"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        if (auto* action = window->findChild<QAction*>(QLatin1String(command)))
            action->trigger();
        else if (auto* button = window->findChild<QPushButton*>(QLatin1String(command)))
            button->click();
        else
            ADD_FAILURE() << "no command " << command;
        TarveloDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectLooksWhole(*dialog);
        // Deleted at once, or openDialog() could find this one again for the next command.
        delete dialog;
        // click() does nothing on a button whose window is disabled, so the main window is enabled
        // again before the next command.
        window->setEnabled(true);
        env.messages.take();  // a missing serial port or chosen series are not what this test is about
    }
}

TEST_P(WindowLooks, MessageBoxesShowTheirTitleWholeAndOfferOnlyTheCloseBox)
{
    WidgetMessageService service;
    bool inspected = false;
    // Queued before answer() is called, because answer() returns only after the box is closed. The
    // timer fires in the box's event loop, checks the box and presses OK.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        ExpectLooksWhole(*box);
        inspected = true;
        box->button(QMessageBox::Ok)->click();
    });
    const QString title =
        QString::fromUtf8(GetParam() == std::string("Japanese") ? "デジタル粉じん計Model VT62ソフトウェア"
                                                                : "Digital Tarvelo Model VT62 Software");
    EXPECT_EQ(service.answer({QStringLiteral("OK?"), MsgButtons::Ok, MsgIcon::Critical, title}), MsgAnswer::Ok);
    // Shows that the timer did find a QMessageBox; without this the checks above might not have
    // run at all.
    EXPECT_TRUE(inspected);
}

TEST_P(WindowLooks, ToolbarTooltipsSpeakTheChosenLanguage)
{
    // Comparing with a std::string compares the characters; two const char* would compare
    // addresses.
    const bool japanese = GetParam() == std::string("Japanese");
    const std::pair<const char*, int> tools[] = {
        {"Open", kStrToolOpen}, {"Save", kStrToolSave}, {"Print", kStrToolPrint}, {"Help", kStrToolHelp}};
    for (const auto& [key, id] : tools) {
        const auto* tool = window->findChild<QAction*>(QLatin1String(key));
        ASSERT_NE(tool, nullptr) << key;
        EXPECT_EQ(tool->toolTip(), japanese ? JapaneseText(id) : EnglishText(id)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLooks, ::testing::Values("English", "Japanese"));

}  // namespace
}  // namespace tarvelo::test
