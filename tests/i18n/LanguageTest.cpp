/*
 * Follows the language choice from file to text. ReadLanguageChoice turns Language.dat into
 * LanguageNumber and says which window comes next, ChooseLanguageOffset turns that number and the
 * system language into LanguageOffset, and ResString gives the text for that offset.
 * WriteLanguageChoice goes the other way and stores the number as a single line. Tests that touch
 * files take a fresh TestEnvironment for each case, so no Language.dat is carried over from one to
 * the next.
 */
#include "i18n/Language.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarvelo;
using tarvelo::test::ReadAll;
using tarvelo::test::TestEnvironment;
using tarvelo::test::WriteAll;

namespace {

// An application folder where no file can be created, whoever runs the test (root ignores
// permission bits, so the folder sits below a plain file).
QString UnwritableFolder(const TestEnvironment& env)
{
    WriteAll(env.path("plain-file"), "x");
    return env.path("plain-file/app");
}

struct OffsetCase {
    const char* system;
    qint16 languageNumber;
    qint16 offset;  // -1: the offset stays as it was
};

}  // namespace

TEST(ChooseLanguageOffset, FollowsTheChoiceAndTheSystemLanguage)
{
    const OffsetCase cases[] = {
        {"Japanese", 0, 0},   {"Japanese", 1, 10000}, {"Japanese", 7, -1},    {"Chinese", 0, 0},  {"Chinese", 1, 10000},
        {"Chinese", 7, -1},   {"English", 0, 0},      {"English", 1, 0},      {"English", 7, -1}, {"German", 0, 10000},
        {"German", 1, 10000}, {"German", 7, -1},      {"japanese", 0, 10000},  // compared exactly
        {"", 1, 10000},
    };
    for (const OffsetCase& c : cases) {
        // Two starting values tell "left alone" from "set": for English with 7, starting at 0
        // alone would also pass if the call wrote 0. Starting at 10000 as well, the offset must
        // still be 10000 afterwards.
        for (const qint16 before : {qint16(0), qint16(10000)}) {
            SCOPED_TRACE(testing::Message()
                         << c.system << " / LanguageNumber " << c.languageNumber << " / offset before " << before);
            ApplicationState state;
            state.SystemLanguageName = c.system;
            state.LanguageNumber = c.languageNumber;
            state.LanguageOffset = before;
            ChooseLanguageOffset(state);
            EXPECT_EQ(state.LanguageOffset, c.offset < 0 ? before : c.offset);
        }
    }
}

TEST(ChooseLanguageOffset, GivesEnglishTextsOnAJapaneseSystemThatChoseEnglish)
{
    // With number 1 the offset becomes 10000 and text 218 is English; with 0 it goes back to 0 and
    // the same number gives the Japanese text. The offset is chosen again after each change of the
    // number.
    ApplicationState state;
    state.SystemLanguageName = "Japanese";
    state.LanguageNumber = 1;
    ChooseLanguageOffset(state);
    EXPECT_EQ(ResString(state, 218), "RS232C ERROR.");
    state.LanguageNumber = 0;
    ChooseLanguageOffset(state);
    EXPECT_EQ(ResString(state, 218), QString::fromUtf8("通信エラー"));
}

TEST(ReadLanguageChoice, ReadsTheLastMatchingEntry)
{
    // Fractions are rounded, with a half going to the even neighbour: 0.6 gives 1 and 2.5 gives 2.
    // An entry without a usable number counts as 0, and text after the number is ignored.
    const struct {
        const char* content;
        qint16 expected;
    } cases[] = {
        {"Language = 1\r\n", 1},
        {"Language = 0\r\n", 0},
        {"Language = 7", 7},
        {"Language = 1\n", 1},
        {"Language=1\r\n", 0},  // no blank before "=": no match
        {"language = 1\r\n", 0},
        {"Language =\r\n", 0},
        {"Language = x\r\n", 0},
        {"Language =   1 trailing\r\n", 1},
        {"Language = 0.6\r\n", 1},
        {"Language = 2.5\r\n", 2},
        {"Language = -3\r\n", -3},
        {"", 0},
        {"Colour = 3\r\nLanguage = 1\r\nLanguage = 0\r\n", 0},
        {"Language = 0\r\nLanguage = 1\r\nOther = 0\r\n", 1},
        {"Language = 1,Language = 0\r\n", 0},  // a comma ends an entry too
        {"Language = 1,0\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.content << '"');
        TestEnvironment env;
        env.state.SystemLanguageName = "Japanese";  // a file that reads goes to the main window even here
        WriteAll(env.path("Language.dat"), c.content);
        EXPECT_EQ(ReadLanguageChoice(env.state), NextWindow::MainWindow);
        EXPECT_EQ(env.state.LanguageNumber, c.expected);
        // Reading must leave the file as it is, even when no entry in it matches.
        EXPECT_EQ(ReadAll(env.path("Language.dat")), QByteArray(c.content));
    }
}

TEST(ReadLanguageChoice, WithoutAReadableFileAsksOnlyJapaneseAndChineseSystems)
{
    // The limits are those of qint16, -32768 to 32767. One number outside them spoils the whole
    // file: in the last row the valid first entry does not help, and the user is asked. Where
    // nobody is asked, the file is replaced by the choice of English; where the window comes next,
    // it stays untouched.
    const struct {
        const char* system;
        const char* content;  // nullptr: no file
        NextWindow next;
        qint16 languageNumber;
        const char* fileAfter;
    } cases[] = {
        {"Japanese", nullptr, NextWindow::LanguageSelect, 0, nullptr},
        {"Chinese", nullptr, NextWindow::LanguageSelect, 0, nullptr},
        {"English", nullptr, NextWindow::MainWindow, 1, "Language = 1\r\n"},
        {"German", nullptr, NextWindow::MainWindow, 1, "Language = 1\r\n"},
        {"", nullptr, NextWindow::MainWindow, 1, "Language = 1\r\n"},
        // A number beyond 16 bits makes the file unreadable.
        {"English", "Language = 40000\r\n", NextWindow::MainWindow, 1, "Language = 1\r\n"},
        {"Japanese", "Language = 0\r\nLanguage = -40000\r\n", NextWindow::LanguageSelect, 0,
         "Language = 0\r\nLanguage = -40000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " / " << (c.content ? c.content : "no file"));
        TestEnvironment env;
        env.state.SystemLanguageName = c.system;
        // No case expects 5, so the 0 or 1 found afterwards must have been set by the call.
        env.state.LanguageNumber = 5;
        if (c.content) WriteAll(env.path("Language.dat"), c.content);
        EXPECT_EQ(ReadLanguageChoice(env.state), c.next);
        EXPECT_EQ(env.state.LanguageNumber, c.languageNumber);
        EXPECT_EQ(QFile::exists(env.path("Language.dat")), c.fileAfter != nullptr);
        if (c.fileAfter) {
            EXPECT_EQ(ReadAll(env.path("Language.dat")), QByteArray(c.fileAfter));
        }
    }
}

TEST(ReadLanguageChoice, CarriesOnWhenTheFolderCannotBeWritten)
{
    TestEnvironment env;
    env.state.AppPath = UnwritableFolder(env);
    // The choice of English cannot be stored here, yet the start goes on to the main window with
    // number 1. Only a direct WriteLanguageChoice reports the failure, by returning false.
    EXPECT_EQ(ReadLanguageChoice(env.state), NextWindow::MainWindow);
    EXPECT_EQ(env.state.LanguageNumber, 1);
    EXPECT_FALSE(WriteLanguageChoice(env.state));
}

TEST(WriteLanguageChoice, ReplacesTheFileWithOneLine)
{
    const struct {
        qint16 number;
        // The minus sign takes the place of the blank before a number, so -1 is stored as "=-1";
        // the reader must accept that form too.
        const char* line;
    } cases[] = {{0, "Language = 0\r\n"}, {1, "Language = 1\r\n"}, {7, "Language = 7\r\n"}, {-1, "Language =-1\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        TestEnvironment env;
        // The old content is longer than the new line, so a write that did not truncate would
        // leave its tail in the file.
        WriteAll(env.path("Language.dat"), "Language = 0\r\nsomething much longer than the new line\r\n");
        env.state.LanguageNumber = c.number;
        EXPECT_TRUE(WriteLanguageChoice(env.state));
        EXPECT_EQ(ReadAll(env.path("Language.dat")), QByteArray(c.line));
        // Overwrites the number in memory, so the value compared next can only come from the file.
        env.state.LanguageNumber = 99;
        ReadLanguageChoice(env.state);
        EXPECT_EQ(env.state.LanguageNumber, c.number);
    }
}
