/*
 * Starts the program through StartUp() inside the test process and looks at the session it
 * returns, its windows, the state it filled in and the messages it showed. A further copy is
 * played by another TestEnvironment, and copies meet through the lock file, the application folder
 * and the serial port. A start refused because the lock or the folder is taken returns null, while
 * one refused because of its port returns a session that has already ended. The first session has
 * to stay alive for as long as it is meant to be in the way.
 */
#include "app/StartUp.h"

#include "FrmMenuFixture.h"
#include "support/DataFileTexts.h"
#include "support/StaleLock.h"
#include "app/FrmMenu.h"
#include "dialogs/FrmLanguageSelect.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// Start-up options with only the lock file of the single-copy check given.
StartUpOptions LockAt(const QString& path)
{
    StartUpOptions options;
    options.lockPath = path;
    return options;
}

// The application folder of start-up is a private one, found through TARVELO_APP_DIR as a user
// would point the program at it; the lock file is private too.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable belongs to the whole process, so a copy started without an appDir of its
        // own uses this folder too, and TearDown() has to clear it before the next test.
        qputenv("TARVELO_APP_DIR", env.dir.path().toLocal8Bit());
        options.lockPath = lockDir.filePath(QStringLiteral("Tarvelo.lock"));
    }
    void TearDown() override { qunsetenv("TARVELO_APP_DIR"); }

    void writeLanguageChoice(const QByteArray& line) { test::WriteAll(env.path(QStringLiteral("Language.dat")), line); }

    test::TestEnvironment env;
    QTemporaryDir lockDir;
    StartUpOptions options;
};

TEST_F(StartUpTest, OpensTheMainWindowWithTheChoiceOnFile)
{
    writeLanguageChoice("Language = 1\r\n");
    // The system language differs from the choice on file, so the English title below can only
    // come from Language.dat.
    env.locale.setLanguageName(QStringLiteral("Japanese"));
    const auto session = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(session);
    ASSERT_NE(session->mainWindow(), nullptr);
    EXPECT_TRUE(session->mainWindow()->isVisible());
    EXPECT_EQ(env.state.AppPath, QDir::toNativeSeparators(env.dir.path()));
    EXPECT_EQ(env.state.SystemLanguageName, QStringLiteral("Japanese"));
    EXPECT_EQ(env.state.LanguageOffset, 10000) << "English chosen on a Japanese system";
    EXPECT_EQ(session->mainWindow()->windowTitle(), QStringLiteral("Digital Tarvelo Model VT62 Software"));
    EXPECT_EQ(env.state.ShortDateFormat, QStringLiteral("yyyy/MM/dd")) << "the date conventions were read";
}

TEST_F(StartUpTest, FirstStartOnAJapaneseSystemAsksForTheLanguageFirst)
{
    // No Language.dat is written here, and that is what makes start-up ask.
    env.locale.setLanguageName(QStringLiteral("Japanese"));
    const auto session = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(session);
    ASSERT_NE(session->languageSelect(), nullptr);
    EXPECT_EQ(session->mainWindow(), nullptr);

    // The main window opens within close() itself; the check that follows does not wait for it.
    session->languageSelect()->close();
    ASSERT_NE(session->mainWindow(), nullptr) << "closing the question opens the main window";
    EXPECT_EQ(session->mainWindow()->windowTitle(), QStringLiteral("デジタル粉じん計Model VT62ソフトウェア"));
}

// A system language and the refusal it must produce. The strings are UTF-8 and go through
// QString::fromUtf8() before they are compared.
struct SecondCopyCase {
    const char* language;
    const char* text;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup and prints the language for a failed case,
// instead of the bytes of the struct.
void PrintTo(const SecondCopyCase& c, std::ostream* os)
{
    *os << c.language;
}

class StartUpSecondCopyTest : public StartUpTest, public ::testing::WithParamInterface<SecondCopyCase> {};

TEST_P(StartUpSecondCopyTest, IsRefusedInTheSystemsLanguageAndStartsNothing)
{
    const SecondCopyCase& c = GetParam();
    // The file chooses English for both cases. The Japanese case still expects Japanese text, so
    // the refusal must follow the system's language and not the file's.
    writeLanguageChoice("Language = 1\r\n");
    const auto first = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(first);

    test::TestEnvironment second;
    second.locale.setLanguageName(QString::fromUtf8(c.language));
    const ApplicationState before = second.state;
    EXPECT_EQ(StartUp(second.state, second.platform, options), nullptr);

    const auto shown = second.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(shown[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(second.state.AppPath, before.AppPath) << "nothing else runs";
    EXPECT_EQ(second.state.SystemLanguageName, before.SystemLanguageName);
    EXPECT_TRUE(first->mainWindow()->isVisible()) << "the first copy is unaffected";
}

INSTANTIATE_TEST_SUITE_P(Languages, StartUpSecondCopyTest,
                         ::testing::Values(SecondCopyCase{"English",
                                                          "Two or more startings cannot do this application.",
                                                          "Digital Tarvelo Model VT62 Software"},
                                           SecondCopyCase{"Japanese", "このアプリケーションは複数起動ができません。",
                                                          "デジタル粉じん計Model VT62ソフトウェア"}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_F(StartUpTest, SecondStartBringsTheRunningWindowToTheFront)
{
    writeLanguageChoice("Language = 1\r\n");
    const auto first = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(first);
    first->mainWindow()->showMinimized();
    ASSERT_TRUE(first->mainWindow()->isMinimized());

    test::TestEnvironment second;
    EXPECT_EQ(StartUp(second.state, second.platform, options), nullptr);
    EXPECT_EQ(second.messages.takeTexts(), QStringList{"Two or more startings cannot do this application."});
    // The window may come back some time after the second StartUp() has returned, so its state is
    // polled.
    EXPECT_TRUE(test::WaitFor([&] { return !first->mainWindow()->isMinimized(); }))
        << "the running copy heard the second start";
}

TEST_F(StartUpTest, FileOnTheCommandLineOpensAsADroppedOneDoes)
{
    writeLanguageChoice("Language = 1\r\n");
    const QString data = env.path(QStringLiteral("run.csv"));
    // Two samples of five columns. The second one has the mass concentration 0.061, found below at
    // index 2: the first sample sits at index 1, not 0.
    test::WriteAll(data, "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData,2\r\nK Factor,0.0013\r\n" +
                             test::kFiveColumnTitles +
                             "\r\n"
                             "10:00:00,120,0.052,120,0.052\r\n10:00:01,130,0.061,250,0.113\r\n");
    options.fileToOpen = data;
    const auto session = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(session);
    ASSERT_EQ(env.state.Table.DataCount, 2);
    const std::vector<double> fromCommandLine = env.state.Table.MassCData;
    EXPECT_EQ(fromCommandLine[2], 0.061);

    // Emptied so that the count of 2 awaited below can come only from the drop; the values of the
    // first load were copied before.
    env.state.Table = {};
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(data)});
    // Both events keep a pointer to the mime data, so file has to outlive them. The enter event
    // goes first, as in a real drag.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(session->mainWindow(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(session->mainWindow(), &drop);
    ASSERT_TRUE(test::WaitFor([&] { return env.state.Table.DataCount == 2; }));
    EXPECT_EQ(env.state.Table.MassCData, fromCommandLine);
}

// Another login, sudo or a second person on a portable copy: a copy with a lock of its own, in the
// application folder a running copy uses.
TEST_F(StartUpTest, ACopyOfAnotherUserInTheSameFolderIsRefusedAndTouchesNothing)
{
    writeLanguageChoice("Language = 1\r\n");
    auto first = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(first);
    // The first copy's measurement is on disk while it runs.
    const QString recovery = env.path(QStringLiteral("Tarvelo.recovery"));
    const QByteArray measuring = "the running measurement\r\n";
    test::WriteAll(recovery, measuring);

    QTemporaryDir otherUsersLocks;
    test::TestEnvironment second;
    const ApplicationState before = second.state;
    // The lock file is another one and free, so the refusal can come only from the folder, which
    // TARVELO_APP_DIR still sets to the first copy's.
    EXPECT_EQ(StartUp(second.state, second.platform, LockAt(otherUsersLocks.filePath(QStringLiteral("Tarvelo.lock")))),
              nullptr);
    EXPECT_EQ(second.messages.takeTexts(),
              QStringList{QStringLiteral("Two or more startings cannot do this application.")});
    EXPECT_EQ(second.state.AppPath, before.AppPath) << "nothing else runs";
    EXPECT_EQ(test::ReadAll(recovery), measuring);
    EXPECT_TRUE(first->mainWindow()->isVisible());

    // Gives the folder up. The next start takes the lock path the refused copy used, so it also
    // shows that the refused copy did not keep its own lock.
    first.reset();
    test::TestEnvironment later;
    // The file left behind is not a measurement of ours; it is reported at this start.
    EXPECT_TRUE(StartUp(later.state, later.platform, LockAt(otherUsersLocks.filePath(QStringLiteral("Tarvelo.lock")))))
        << "once the first copy has ended, the folder is free";
    later.messages.take();
}

// Copies with folders of their own are stations of their own: they run side by side, one per folder
// and one per serial port.
TEST_F(StartUpTest, CopiesWithFoldersOfTheirOwnRunSideBySideButNeverTwoOnOnePort)
{
    writeLanguageChoice("Language = 1\r\n");
    const auto first = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(first && first->mainWindow());
    // Writes the language choice, so that no question comes up, and the port of the station.
    const auto folderOnPort = [](test::TestEnvironment& station, const char* port) {
        test::WriteAll(station.path(QStringLiteral("Language.dat")), "Language = 1\r\n");
        test::WriteAll(station.path(QStringLiteral("Tarvelo.ini")),
                       QByteArray("[Tarvelo Software Version]\r\nTarvelo_Ver.2020\r\n\r\n[Com Port]\r\nRsPort_CH1=") +
                           port + "\r\n");
    };

    test::TestEnvironment second;
    folderOnPort(second, "COM2");
    StartUpOptions secondOptions = options;
    // appDir takes precedence over TARVELO_APP_DIR, as the AppPath check below shows. lockPath is
    // still the first copy's, and with a folder named in this way it must not refuse the start.
    secondOptions.appDir = second.dir.path();
    const auto beside = StartUp(second.state, second.platform, secondOptions);
    ASSERT_TRUE(beside);
    EXPECT_NE(beside->mainWindow(), nullptr) << "another folder on another port starts";
    EXPECT_EQ(second.state.AppPath, QDir::toNativeSeparators(second.dir.path()));

    test::TestEnvironment third;
    // The test gave the first copy's folder no Tarvelo.ini, yet that copy is the one on COM1; the
    // second copy is on COM2.
    folderOnPort(third, "COM1");
    StartUpOptions thirdOptions = options;
    thirdOptions.appDir = third.dir.path();
    const auto refused = StartUp(third.state, third.platform, thirdOptions);
    // Not null as for a taken folder: a session comes back, but it has ended and opened no window.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->hasEnded());
    EXPECT_EQ(refused->mainWindow(), nullptr);
    EXPECT_EQ(third.messages.takeTexts(), QStringList{"COM1 is used by another copy of this application."});
    EXPECT_TRUE(first->mainWindow()->isVisible());
}

TEST_F(StartUpTest, LockLeftByACrashedCopyDoesNotBlockTheNextStart)
{
    writeLanguageChoice("Language = 1\r\n");
    test::WriteStaleLock(options.lockPath);
    const auto session = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(session);
    EXPECT_NE(session->mainWindow(), nullptr);
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(StartUpTest, TheLockGoesWithTheSession)
{
    writeLanguageChoice("Language = 1\r\n");
    auto first = StartUp(env.state, env.platform, options);
    ASSERT_TRUE(first);
    // The lock path stays the same for the next start, so that start succeeds only if the
    // destroyed session has let go of the lock.
    first.reset();
    test::TestEnvironment next;
    EXPECT_TRUE(StartUp(next.state, next.platform, options));
}

}  // namespace
}  // namespace tarvelo
