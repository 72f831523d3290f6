/*
 * Drives the about box through the widgets it finds by object name, over a plain main window and
 * with a launcher whose two callbacks are faked. Texts, the disabling of the main window, the tool
 * started by the system info button and the hidden drag gesture are each checked from outside. The
 * gesture has an order: the icon dropped on Picture1 arms it, and only then does a drop on
 * Picture2 open the credits as a child of the box. Tests that open the box several times delete it
 * at the end of each round.
 */
#include "common/Version.h"
#include "dialogs/FrmHelp.h"
#include "dialogs/FrmSecretform.h"
#include "i18n/StringTable.h"
#include "widgets/PictureBox.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace tarvelo;

namespace {

// Holds the environment, the main window and the launcher's answers as members, so the box built
// by open() can refer to them for the whole test. gtest builds a new fixture for each test, so
// nothing recorded here passes from one test to the next.
class AboutBoxTest : public ::testing::Test {
protected:
    test::TestEnvironment env;
    QWidget mainWindow;
    // Programs handed to the launcher's start callback, recorded whether or not startSucceeds lets
    // the start succeed.
    QStringList started;
    QString installedFolder = QStringLiteral("/opt/tools/");  // empty: no tool installed
    bool startSucceeds = true;
    // A QPointer turns null as soon as the box is deleted, by a test or otherwise, so the delete
    // in TearDown does nothing after a test that has already removed its box.
    QPointer<FrmHelp> box;

    // The pointer to an earlier box is overwritten here, so a test that opens more than one
    // deletes the old one first.
    void open(const QString& systemLanguage = QStringLiteral("English"))
    {
        env.state.SystemLanguageName = systemLanguage;
        // The callbacks read installedFolder and startSucceeds when they are called, not when the
        // box is built. An empty folder makes the lookup return an empty path, which stands for a
        // tool that is not installed; otherwise the folder is put in front of the name asked for.
        SystemInfoLauncher launcher{
            [this](const QString& name) { return installedFolder.isEmpty() ? QString() : installedFolder + name; },
            [this](const QString& program, const QStringList&) {
                started << program;
                return startSucceeds;
            }};
        box = new FrmHelp(env.state, env.platform, &mainWindow, launcher);
        mainWindow.show();
        box->openOverMainWindow();
    }
    void TearDown() override { delete box.data(); }

    template <typename T>
    T* control(const char* name) const
    {
        // The search covers all descendants, and a missing control fails the test with its name.
        // The null pointer is still returned, so a caller that uses it at once would crash after
        // that message.
        T* found = box->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return control<QLabel>(name)->text(); }

    // Drops what a drag carries on a drop area, as the window system delivers it; true when accepted.
    bool drop(const char* area, const QMimeData* data)
    {
        QWidget* target = control<QWidget>(area);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the drag's entry is never sent the drop, so a refusal at either
        // stage gives false.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    bool dropIcon(const char* area)
    {
        // The data comes from the icon's own createDragData(), so the test carries exactly what a
        // real drag would. sendEvent() delivers at once, which lets the data be freed on return.
        const std::unique_ptr<QMimeData> data(control<PictureBox>("picIcon")->createDragData());
        return drop(area, data.get());
    }
    bool creditsShown() const
    {
        const auto* credits = box->findChild<FrmSecretform*>();
        return credits && credits->isVisible();
    }
};

}  // namespace

TEST_F(AboutBoxTest, ShowsTitleVersionNoticeAndButtonsInTheSystemLanguage)
{
    const std::pair<const char*, const char*> languages[] = {{"English", "&System Info"},
                                                             {"Japanese", "System Info(&S)"}};
    // Both rounds compare with the string table in the current language, but the button caption is
    // spelled out because its access key moves: "&System Info" in English, "System Info(&S)" in
    // Japanese.
    for (const auto& [language, systemInfoCaption] : languages) {
        SCOPED_TRACE(language);
        open(QString::fromLatin1(language));
        EXPECT_EQ(box->windowTitle(), ResString(env.state, 101));
        EXPECT_EQ(text("lblTitle"), ResString(env.state, 101));
        EXPECT_EQ(text("lblVersion"), VersionText());
        EXPECT_EQ(text("lblDescription"), "\n\n" + LegalNotice());
        EXPECT_EQ(text("lblDisclaimer"), ResString(env.state, 186));
        EXPECT_EQ(control<QPushButton>("cmdOK")->text(), "OK");
        EXPECT_EQ(control<QPushButton>("cmdSysInfo")->text(), QString::fromLatin1(systemInfoCaption));
        EXPECT_EQ(control<QPushButton>("cmdOK")->font().family(), "MS PGothic");  // the language fonts ran last
        EXPECT_TRUE(control<QLabel>("lblTitle")->font().bold());
        EXPECT_FALSE(box->windowIcon().isNull());
        EXPECT_FALSE(control<QLabel>("picIcon")->pixmap().isNull());
        EXPECT_TRUE(control<QLabel>("Picture1")->pixmap().isNull());
        // Makes room for the next language, since open() builds a new box each round.
        delete box.data();
    }
}

TEST_F(AboutBoxTest, MainWindowIsDisabledWhileOpenAndEnabledAfterEveryWayOfClosing)
{
    const std::pair<const char*, std::function<void(FrmHelp*)>> closings[] = {
        {"OK", [this](FrmHelp*) { control<QPushButton>("cmdOK")->click(); }},
        {"frame", [](FrmHelp* b) { b->close(); }},
    };
    for (const auto& [name, closeIt] : closings) {
        SCOPED_TRACE(name);
        open();
        EXPECT_FALSE(mainWindow.isEnabled());
        // Any value other than 0 would do: it is set after opening so that the 0 expected below
        // can only come from the closing itself.
        env.state.ActiveDialogHandle = 1234;
        closeIt(box);
        EXPECT_TRUE(mainWindow.isEnabled());
        EXPECT_EQ(env.state.ActiveDialogHandle, 0);
        // Closing may hide the box or delete it; the null check accepts both.
        EXPECT_FALSE(box && box->isVisible());
        delete box.data();
    }
}

TEST_F(AboutBoxTest, SystemInfoButtonStartsTheInstalledTool)
{
    open();
    control<QPushButton>("cmdSysInfo")->click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].startsWith("/opt/tools/"));
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(AboutBoxTest, SystemInfoButtonSaysSoWhenNoToolCanBeStarted)
{
    // Each row breaks a different step: in the first no path is found, so a start is never the
    // problem; in the second the path is found but the start fails. The two messages differ
    // accordingly.
    const struct {
        bool installed;
        bool starts;
        int message;
    } cases[] = {{false, true, kStrNoSystemInfoProgram}, {true, false, kStrSystemInfoNotStarted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        installedFolder = c.installed ? QStringLiteral("/opt/tools/") : QString();
        startSucceeds = c.starts;
        open();
        control<QPushButton>("cmdSysInfo")->click();
        // take() hands over the messages shown in this round, and exactly one is expected, so a
        // missing message and a doubled one both fail.
        const auto shown = env.messages.take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, EnglishText(c.message));
        EXPECT_EQ(shown[0].title, EnglishText(kStrAppTitle));
        EXPECT_TRUE(box->isVisible());
        delete box.data();
    }
}

TEST_F(AboutBoxTest, IconOnTheFirstAreaThenTheSecondOpensTheCredits)
{
    open();
    ASSERT_TRUE(dropIcon("Picture1"));
    // The first area now shows a picture as large as the icon, which is the visible sign that the
    // gesture is armed.
    EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), control<QLabel>("picIcon")->pixmap().size());
    EXPECT_FALSE(creditsShown());

    ASSERT_TRUE(dropIcon("Picture2"));
    EXPECT_TRUE(creditsShown());
    // Opening the credits empties the first area again, so the gesture has to start from the
    // beginning next time.
    EXPECT_TRUE(control<QLabel>("Picture1")->pixmap().isNull());

    // Again: the credits screen already open comes to the front, no second one opens.
    dropIcon("Picture1");
    dropIcon("Picture2");
    EXPECT_EQ(box->findChildren<FrmSecretform*>().size(), 1);
}

TEST_F(AboutBoxTest, IconOnTheSecondAreaFirstOpensNothing)
{
    open();
    ASSERT_TRUE(dropIcon("Picture2"));
    // Two drops on the second area are no substitute for the first area: without a picture there,
    // neither opens the credits.
    dropIcon("Picture2");
    EXPECT_FALSE(creditsShown());
    EXPECT_TRUE(control<QLabel>("Picture1")->pixmap().isNull());
}

TEST_F(AboutBoxTest, DropsOfAnythingButAPictureBoxAreRefused)
{
    open();
    QMimeData text;
    text.setText("some text");
    QMimeData image;
    image.setImageData(QImage(16, 16, QImage::Format_ARGB32));
    // The gesture is armed before the foreign drops, so that the end of the test can show they did
    // not disarm it.
    dropIcon("Picture1");
    for (const QMimeData* foreign : {&text, &image}) {
        EXPECT_FALSE(drop("Picture1", foreign));
        EXPECT_FALSE(drop("Picture2", foreign));
    }
    // The armed gesture survived the refused drops.
    dropIcon("Picture2");
    EXPECT_TRUE(creditsShown());
}

TEST_F(AboutBoxTest, ClosingTheCreditsLeavesTheAboutBoxAsItWas)
{
    open();
    dropIcon("Picture1");
    dropIcon("Picture2");
    QPointer<FrmSecretform> credits = box->findChild<FrmSecretform*>();
    ASSERT_TRUE(credits);
    // Taken while the credits are open, to show that closing them does not reset the handle as
    // closing the box itself would.
    const qint64 handle = env.state.ActiveDialogHandle;
    credits->close();
    // No event loop runs in this test, so a deletion put off with deleteLater() happens only when
    // these events are sent by hand. Without this line the credits pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(credits);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, handle);
}
