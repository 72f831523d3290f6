/*
 * Checks the language window on its own: what it shows for each system language and stored number,
 * and what its buttons do to the application state and to Language.dat. LanguageNumber 1 stands
 * for English and 0 for the system language. A click on an option changes that number at once,
 * while the file is written only by OK. Each way of closing, OK or the frame, must emit finished
 * exactly once.
 */
#include "dialogs/FrmLanguageSelect.h"

#include "common/ApplicationState.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvelo;
using tarvelo::test::ReadAll;
using tarvelo::test::TestEnvironment;
using tarvelo::test::WriteAll;

namespace {

// A fresh environment for each test keeps the state and the Language.dat of one test out of the
// next.
struct FrmLanguageSelectTest : testing::Test {
    TestEnvironment env;

    template <typename T>
    static T* control(QWidget& window, const char* name)
    {
        // A missing control is reported by name and returned as null, so the message appears
        // before a caller's use of the pointer fails.
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

}  // namespace

TEST_F(FrmLanguageSelectTest, AsksInEnglishWithTheSystemLanguagePreselected)
{
    // The second option always carries the system language's name, and the number alone decides
    // which option is checked. The font depends on both: only Chinese with number 0 gets 10
    // points, while Chinese with number 1 gets 9, as Japanese does.
    const struct {
        const char* system;
        qint16 languageNumber;
        const char* second;
        bool englishChecked;
        int pointSize;
    } cases[] = {
        {"Japanese", 0, "Japanese", false, 9},
        {"Chinese", 0, "Chinese", false, 10},
        {"Japanese", 1, "Japanese", true, 9},
        {"Chinese", 1, "Chinese", true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " / LanguageNumber " << c.languageNumber);
        env.state.SystemLanguageName = c.system;
        env.state.LanguageNumber = c.languageNumber;
        FrmLanguageSelect window(env.state);
        EXPECT_EQ(window.windowTitle(), "Language Select");
        EXPECT_EQ(control<QLabel>(window, "Label1")->text(), "Please choose language.");
        auto* option1 = control<QRadioButton>(window, "Option1");
        auto* option2 = control<QRadioButton>(window, "Option2");
        EXPECT_EQ(option1->text(), "English");
        EXPECT_EQ(option2->text(), c.second);
        EXPECT_EQ(option1->isChecked(), c.englishChecked);
        // Exactly one option is checked, so the window never opens without a choice.
        EXPECT_EQ(option2->isChecked(), !c.englishChecked);
        auto* ok = control<QPushButton>(window, "Command1");
        EXPECT_EQ(ok->text(), "OK");
        for (QWidget* w : {static_cast<QWidget*>(option1), static_cast<QWidget*>(option2), static_cast<QWidget*>(ok)}) {
            EXPECT_EQ(w->font().family(), "MS PGothic");
            EXPECT_EQ(w->font().pointSize(), c.pointSize);
        }
        EXPECT_EQ(env.state.LanguageNumber, c.languageNumber);  // opening chooses nothing
    }
}

TEST_F(FrmLanguageSelectTest, TheKeyboardStartsOnTheChosenOptionSoSpaceKeepsTheChoice)
{
    env.state.SystemLanguageName = "Japanese";
    for (const qint16 languageNumber : {0, 1}) {
        SCOPED_TRACE(languageNumber);
        env.state.LanguageNumber = languageNumber;
        FrmLanguageSelect window(env.state);
        QSignalSpy finished(&window, &FrmLanguageSelect::finished);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Number 0 selects the system language, which is Option2; number 1 selects English, which
        // is Option1.
        QRadioButton* chosen = control<QRadioButton>(window, languageNumber == 0 ? "Option2" : "Option1");
        // Space presses whatever has the focus. Were the focus on the other option, the key would
        // switch the language the user had already chosen.
        EXPECT_EQ(QApplication::focusWidget(), chosen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_EQ(env.state.LanguageNumber, languageNumber);
        // The focus is on an option and not on the button, so this shows that Return reaches OK
        // from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(finished.count(), 1) << "Enter is OK";
    }
}

TEST_F(FrmLanguageSelectTest, OkWritesTheChoiceAndFinishes)
{
    env.state.SystemLanguageName = "Japanese";
    FrmLanguageSelect window(env.state);
    QSignalSpy finished(&window, &FrmLanguageSelect::finished);
    window.show();

    // Each click is followed by a look at the state, in both directions, because the number must
    // follow the options straight away and not wait for OK.
    control<QRadioButton>(window, "Option1")->click();
    EXPECT_EQ(env.state.LanguageNumber, 1);
    control<QRadioButton>(window, "Option2")->click();
    EXPECT_EQ(env.state.LanguageNumber, 0);
    control<QRadioButton>(window, "Option1")->click();
    EXPECT_FALSE(QFile::exists(env.path("Language.dat")));  // choosing writes nothing yet

    control<QPushButton>(window, "Command1")->click();
    // The last click was on English, so the number 1 is written, as a single line ended by a
    // carriage return and line feed.
    EXPECT_EQ(ReadAll(env.path("Language.dat")), "Language = 1\r\n");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(FrmLanguageSelectTest, OkFinishesEvenWhenTheFileCannotBeWritten)
{
    env.state.SystemLanguageName = "Chinese";
    // A plain file takes the place of a folder in the application's path. Nothing can be created
    // below it, whatever rights the user running the test has.
    WriteAll(env.path("plain-file"), "x");
    env.state.AppPath = env.path("plain-file/app");
    FrmLanguageSelect window(env.state);
    QSignalSpy finished(&window, &FrmLanguageSelect::finished);
    window.show();
    control<QPushButton>(window, "Command1")->click();
    // A failed write must not hold the user in the window: it hides and finishes as after a
    // successful one.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(FrmLanguageSelectTest, ClosingByTheFrameKeepsTheChoiceWithoutWritingIt)
{
    env.state.SystemLanguageName = "Japanese";
    FrmLanguageSelect window(env.state);
    QSignalSpy finished(&window, &FrmLanguageSelect::finished);
    window.show();
    control<QRadioButton>(window, "Option1")->click();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(finished.count(), 1);
    // The click had already changed the state, and closing by the frame does not take it back. The
    // choice therefore holds for this run, but no file carries it to the next.
    EXPECT_EQ(env.state.LanguageNumber, 1);
    EXPECT_FALSE(QFile::exists(env.path("Language.dat")));
    window.close();  // a second close event announces nothing new
    EXPECT_EQ(finished.count(), 1);
}
