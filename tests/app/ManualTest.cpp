/*
 * Checks how the manual's page is located from the program's folder and the language, and what
 * opening it does when the page is there and when it is not. The parameterized test lays out an
 * installation in a temporary folder, asks FindManual for the page and compares the path. The last
 * test calls OpenManual twice on the same folder, before and after the page is created, with the
 * desktop's handler for file URLs replaced by an object that records what it is given.
 */
#include "app/Manual.h"
#include "support/TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler is given this method by its name, "open", so it has to stay a slot with a
    // single QUrl parameter.
    void open(const QUrl& url) { opened << url; }
};

struct ManualCase {
    const char* name;
    QStringList present;  // manuals in the installation, relative to its top folder
    bool japanese;
    const char* found;  // relative to the top folder; empty for none
};

class ManualPlace : public ::testing::TestWithParam<ManualCase> {};

// The program is in <top>/bin, as installed, or in <top>/build, beside the build's doc folder.
TEST_P(ManualPlace, IsFoundInTheUsersLanguageThenInEnglish)
{
    TestEnvironment env;
    const QDir top(env.dir.path());
    for (const QString& file : GetParam().present) {
        ASSERT_TRUE(top.mkpath(QFileInfo(file).path()));
        QFile page(top.filePath(file));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    // The first manual listed decides where the program sits: "build/doc/manual.en.html" puts it
    // in build, while a share/doc entry puts it in bin. So does an empty list, for which value(0)
    // gives an empty string.
    const bool built = GetParam().present.value(0).startsWith(QLatin1String("build/"));
    ASSERT_TRUE(top.mkpath(QStringLiteral("bin")));
    const QString program = top.filePath(built ? QStringLiteral("build") : QStringLiteral("bin"));
    const std::optional<QString> found = FindManual(program, GetParam().japanese);
    const QString expected = QString::fromLatin1(GetParam().found);
    if (expected.isEmpty())
        EXPECT_EQ(found, std::nullopt);
    else
        EXPECT_EQ(found, QDir::cleanPath(top.filePath(expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ManualPlace,
    ::testing::Values(ManualCase{"InstalledJapanese",
                                 {"share/doc/tarvelo/manual.en.html", "share/doc/tarvelo/manual.ja.html"},
                                 true,
                                 "share/doc/tarvelo/manual.ja.html"},
                      ManualCase{"InstalledEnglish",
                                 {"share/doc/tarvelo/manual.en.html", "share/doc/tarvelo/manual.ja.html"},
                                 false,
                                 "share/doc/tarvelo/manual.en.html"},
                      ManualCase{"JapaneseMissingFallsBackToEnglish",
                                 {"share/doc/tarvelo/manual.en.html"},
                                 true,
                                 "share/doc/tarvelo/manual.en.html"},
                      ManualCase{"EnglishNeverFallsBackToJapanese", {"share/doc/tarvelo/manual.ja.html"}, false, ""},
                      ManualCase{"BuildFolder", {"build/doc/manual.en.html"}, false, "build/doc/manual.en.html"},
                      ManualCase{"Nowhere", {}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Manual, OpensInTheBrowserOrSaysWhereItBelongs)
{
    TestEnvironment env;
    env.state.SystemLanguageName = QStringLiteral("Japanese");
    const QDir top(env.dir.path());
    const QString program = top.filePath(QStringLiteral("bin"));

    // No page exists yet, so this call has to produce one message, which names the Japanese page
    // by its full path.
    OpenManual(env.state, env.platform, program);
    const QStringList told = env.messages.takeTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told.first().contains(QDir::cleanPath(top.filePath(QStringLiteral("share/doc/tarvelo/manual.ja.html")))))
        << told.first().toStdString();

    ASSERT_TRUE(top.mkpath(QStringLiteral("share/doc/tarvelo")));
    QFile page(top.filePath(QStringLiteral("share/doc/tarvelo/manual.ja.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    OpenManual(env.state, env.platform, program);
    // The handler counts for the whole process, so it is removed as soon as the call is made,
    // before the checks and before other tests run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl::fromLocalFile(page.fileName())});
}

}  // namespace
}  // namespace tarvelo::test

#include "ManualTest.moc"
