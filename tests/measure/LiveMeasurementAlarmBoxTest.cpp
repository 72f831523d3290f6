/*
 * Drives an alarm value box with real key presses and focus changes, and compares the text shown,
 * the variable behind it and the messages raised. Text is checked twice: while it is typed, when a
 * value above the range is refused at once, and on Enter or when the focus leaves, when one below
 * it is refused too. Focus moves and their checks go through the event loop, so the tests wait for
 * them.
 */
#include "views/AlarmValueBox.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

const QString kRangeMessage = QStringLiteral("It is over the setting range. Redo setup.(0.001-10)");

bool WaitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more, so one that came true in the last round of events still
    // counts.
    return condition();
}

// The TWA box and a second control to move the focus to, in a shown window.
class AlarmValueBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.state.TWA_Alarm = 0.05;
        box = new AlarmValueBox(env.state, env.platform, &ApplicationState::TWA_Alarm, &window);
        next = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // A widget has the keyboard focus only in an active window, so setting it before this
        // could fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->showVariable();
        box->setFocus();
        ASSERT_TRUE(WaitFor([&] { return box->hasFocus(); }));
    }

    // The window owns the box and is declared after env, so the box is destroyed before the state
    // and platform it was given.
    test::TestEnvironment env;
    QWidget window;
    AlarmValueBox* box = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(AlarmValueBoxTest, ShowsTheVariableAsGeneralDecimalText)
{
    EXPECT_EQ(box->text().toStdString(), "0.05");
}

TEST_F(AlarmValueBoxTest, KeystrokeThatLeavesTheRangeIsRefusedAtOnce)
{
    box->clear();
    QTest::keyClicks(box, QStringLiteral("1"));
    EXPECT_EQ(env.state.TWA_Alarm, 1);
    EXPECT_EQ(env.messages.pending(), 0);
    // The second key would make 15, above the limit of 10.
    QTest::keyClick(box, Qt::Key_5);
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, kRangeMessage);
    EXPECT_EQ(shown[0].title.toStdString(), "Instrument Setting");
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(env.state.TWA_Alarm, 1) << "the last accepted value stays";
    EXPECT_EQ(box->text().toStdString(), "1") << "the box shows the value in force again";
    QTest::keyClicks(box, QStringLiteral(".5"));
    EXPECT_EQ(env.state.TWA_Alarm, 1.5) << "typing goes on from the value in force";
}

TEST_F(AlarmValueBoxTest, ZeroIsTakenWhileTypingButTheFocusCannotLeaveWithIt)
{
    box->clear();
    // 0 is below 0.001 but has to pass while typing, or 0.2 could not be entered.
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(env.state.TWA_Alarm, 0);
    EXPECT_EQ(env.messages.pending(), 0);

    next->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&] { return env.messages.pending() > 0; }));
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kRangeMessage});
    EXPECT_TRUE(WaitFor([&] { return box->hasFocus(); })) << "the focus comes back to the box";

    QTest::keyClicks(box, QStringLiteral(".2"));
    EXPECT_EQ(env.state.TWA_Alarm, 0.2);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitFor([&] { return next->hasFocus(); }));
    // Gives a check that is still queued the chance to raise its message before the count is
    // taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(AlarmValueBoxTest, EnterChecksTheValueWithoutMovingTheFocus)
{
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(env.messages.pending(), 0);
    // One message for both lines: setting 0.0001 is accepted quietly, and Enter is what refuses
    // it.
    box->setText(QStringLiteral("0.0001"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kRangeMessage});
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(AlarmValueBoxTest, RefusedTextCanBeLeftWhileTheVariableIsUsable)
{
    box->setText(QStringLiteral("12"));
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kRangeMessage});
    EXPECT_EQ(box->text().toStdString(), "0.05");
    // The refusal has already put 0.05 back, so the check on leaving finds a usable value.
    next->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitFor([&] { return next->hasFocus(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(env.state.TWA_Alarm, 0.05);
}

TEST_F(AlarmValueBoxTest, EmptyTextChangesNothing)
{
    box->clear();
    EXPECT_EQ(env.state.TWA_Alarm, 0.05);
    EXPECT_EQ(env.messages.pending(), 0);
}

}  // namespace
}  // namespace tarvelo
