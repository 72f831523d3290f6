// What a desktop user expects of the main window beyond its own commands: the standard keys, the
// chart's export, recent files, dropped files and the remembered layout.
#include "FrmMenuFixture.h"

#include "app/ChartExport.h"
#include "files/DesktopSettings.h"
#include "chart/Chart.h"
#include "support/DataFileTexts.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <set>

namespace tarvelo {
namespace {

using test::WaitFor;

// Three samples as the main window's Save writes them.
const QByteArray kDataFile = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData,3\r\nK Factor,0.0013\r\n" +
                             test::kSevenColumnTitles +
                             "\r\n"
                             "10:00:00,120,0.052,0.052,0.052,120,0.052\r\n"
                             "10:00:01,130,0.061,0.0565,0.0565,250,0.113\r\n"
                             "10:00:02,110,0.047,0.0533,0.0533,360,0.16\r\n";

// Counts the distinct colours on a grid of every third pixel in both directions, enough to tell a
// drawing from a blank image. Details that lie wholly between the sampled pixels are missed, so
// the result is a lower bound.
int CountColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Adds to the main window's fixture what these tests share: a data file of three samples, an
// active window, a simulated restart and the samples held in the state.
class DesktopConventionsTest : public test::FrmMenuFixture {
protected:
    QString dataFile(const char* name = "run.csv")
    {
        const QString path = env.path(QString::fromLatin1(name));
        test::WriteAll(path, kDataFile);
        return path;
    }

    // Shortcuts and Tab need the active window, and activation is asynchronous, so tests call this
    // before they send keys. A failed ASSERT leaves only this helper; the calling test goes on.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The window closed and loaded anew in the same application folder, as at the next start.
    void restart()
    {
        // Closing with an unsaved measurement asks a question, so a test that has one queues the
        // answer before it calls restart.
        window->close();
        // env.state is the same object before and after; only the window is new, not the state it
        // works on.
        window = std::make_unique<FrmMenu>(env.state, env.platform);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The samples the window holds, as the table shows them.
    std::vector<double> massSamples() const
    {
        // Samples start at index 1, so element 0 is skipped: with a DataCount of 3 the elements 1
        // to 3 are copied.
        const auto& mass = env.state.Table.MassCData;
        return {mass.begin() + 1, mass.begin() + 1 + env.state.Table.DataCount};
    }
};

TEST_F(DesktopConventionsTest, FileMenuHoldsOpenAndPrintAndTheStandardKeys)
{
    const QList<QAction*> file = child<QMenu>("MenuFile")->actions();
    QStringList names;
    for (const QAction* item : file) names << item->objectName();
    // Comparing the whole list fixes the order too, so an added, missing or moved item fails here.
    EXPECT_EQ(names, (QStringList{"MenuOpen", "MenuSave", "MenuPrint", "MenuExport", "MenuReport", "MenuBlank1",
                                  "MenuRecent", "MenuBlank2", "MenuExit"}));
    EXPECT_EQ(action("MenuOpen")->text(), "&Open");
    EXPECT_EQ(action("MenuPrint")->text(), "&Print");
    EXPECT_EQ(action("MenuExport")->text(), "&Export Chart...");
    EXPECT_EQ(action("MenuReport")->text(), "&Report...");
    EXPECT_EQ(child<QMenu>("MenuRecent")->title(), "&Recent Files");

    const std::pair<const char*, QKeySequence> keys[] = {{"MenuOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                                         {"MenuSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                                         {"MenuPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                                         {"MenuExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                                         {"MenuManual", QKeySequence(Qt::Key_F1)}};
    for (const auto& [name, sequence] : keys) EXPECT_EQ(action(name)->shortcut(), sequence) << name;
    // F1 is the desktop's key for help; the about box keeps its menu item without a key.
    EXPECT_TRUE(action("MenuVersion")->shortcut().isEmpty());
    EXPECT_EQ(child<QMenu>("MenuHelp")->actions(), (QList<QAction*>{action("MenuManual"), action("MenuVersion")}));
}

TEST_F(DesktopConventionsTest, KeysRunTheirCommands)
{
    activate();
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    // The requests are recorded over the whole test, so the counts add up: 1 after Ctrl+O, 2 after
    // Ctrl+S.
    ASSERT_EQ(env.fileDialogs.requests().size(), 1) << "Ctrl+O asks for a file";
    EXPECT_EQ(env.fileDialogs.requests().last().mode, FileDialogRequest::Mode::Open);

    measure(2);
    activate();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(env.fileDialogs.requests().size(), 2) << "Ctrl+S saves";
    EXPECT_EQ(env.fileDialogs.requests().last().mode, FileDialogRequest::Mode::Save);

    activate();
    QTest::keyClick(window.get(), Qt::Key_F1);
    // The tests run without an installed manual: F1 looks for it, and says where it belongs.
    const QStringList told = env.messages.takeTexts();
    ASSERT_EQ(told.size(), 1) << "F1 looks for the manual";
    EXPECT_TRUE(told.first().contains(QLatin1String("manual.en.html"))) << told.first().toStdString();
    EXPECT_TRUE(window->isEnabled()) << "the manual opens beside the window, not over it";

    // The spy counts only signals emitted after it was created, so it has to exist before the key
    // is sent.
    QSignalSpy ended(window.get(), &FrmMenu::shutDown);
    activate();
    env.messages.answerNext(MsgAnswer::No);  // the unsaved measurement
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ended.count(), 1) << "Ctrl+Q ends the program";
    env.messages.take();
}

TEST_F(DesktopConventionsTest, TabReachesTheButtonsAndAlarmBoxesAndLeavesTheTable)
{
    activate();
    child<QPushButton>("Command1")->setFocus();
    QStringList visited;
    // The name is noted before each Tab, so ten steps list the ten stops from Command1 to
    // vaSpread1, and the tenth Tab is the one that has to move the focus out of the table.
    for (int step = 0; step < 10; ++step) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (QStringList{"Command1", "Command2", "Command3", "Command4", "Check1", "Text1", "Text2", "Text3",
                                    "TChart1", "vaSpread1"}));
    EXPECT_NE(QApplication::focusWidget()->objectName(), "vaSpread1") << "Tab leaves the table";
}

TEST_F(DesktopConventionsTest, ExportWritesEachFormatAtTheSizeAsked)
{
    measure(3);
    const QSize size(640, 400);
    // Queues the path as the dialog's answer, exports at the common size and returns the bytes
    // written. A cancelled or failed export would show in the returned path, which must be the
    // chosen one.
    const auto exportTo = [&](const QString& name) {
        const QString path = env.path(name);
        env.fileDialogs.chooseNext(path);
        EXPECT_EQ(ExportChart(env.state, env.platform, window->chart(), size, QString()), path);
        return test::ReadAll(path);
    };

    const QImage png = QImage::fromData(exportTo("chart.png"), "PNG");
    ASSERT_EQ(png.size(), size);
    // An image of the right size could still be empty; more than three sampled colours show that
    // something was drawn.
    EXPECT_GT(CountColours(png), 3) << "the PNG is not blank";

    const QByteArray svg = exportTo("chart.svg");
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 400\"")) << svg.left(400).toStdString();
    EXPECT_GT(svg.count("<path") + svg.count("<polyline"), 10) << "the SVG holds the drawing";

    const QByteArray pdf = exportTo("chart.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // Finds the page size in the PDF's text. Its units need not be pixels, so only the ratio is
    // compared: 640 / 400 = 1.6, with 0.01 allowed either way.
    const QRegularExpressionMatch box = QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(pdf);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble() / box.captured(2).toDouble(), 640.0 / 400.0, 0.01);
    EXPECT_GT(pdf.size(), 3000) << "the PDF holds the drawing";
    // A problem in one of the three exports would have left a message waiting.
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(DesktopConventionsTest, ExportFromTheMenuRemembersItsFolderAndReportsFailures)
{
    measure(2);
    // The folder has to exist beforehand; the first failure case below shows that an export into a
    // missing one is refused.
    QDir(env.dir.path()).mkdir("charts");
    const QString first = env.path("charts/first.png");
    env.fileDialogs.chooseNext(first);
    action("MenuExport")->trigger();
    ASSERT_EQ(QImage(first).size(), window->chart().shownSize()) << "the chart as shown";

    const struct {
        const char* name;
        QString path;
        QString message;
    } failures[] = {
        {"no such folder", env.path("gone/chart.png"), "The chart image cannot be written."},
        {"no image type", env.path("charts/chart.txt"),
         "The image type follows the file name, which must end in .png, .svg or .pdf."},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        env.fileDialogs.chooseNext(f.path);
        action("MenuExport")->trigger();
        // In the second round this also shows that the failed export to "gone" did not replace the
        // remembered folder: the dialog still opens in "charts".
        EXPECT_EQ(env.fileDialogs.requests().last().initialFolder, QFileInfo(first).absolutePath())
            << "the dialog opens where the last export went";
        EXPECT_EQ(env.messages.takeTexts(), QStringList{f.message});
        // A refused export must not leave an empty or partial file behind.
        EXPECT_FALSE(QFile::exists(f.path));
    }
    env.messages.answerNext(MsgAnswer::No);  // the measurement need not be kept
    restart();
    env.messages.take();
    // No path is chosen this time, as only the folder carried by the request matters.
    env.fileDialogs.chooseNext(std::nullopt);
    action("MenuExport")->trigger();
    EXPECT_EQ(env.fileDialogs.requests().last().initialFolder, QFileInfo(first).absolutePath()) << "across a restart";
}

TEST_F(DesktopConventionsTest, RecentFilesOpenAgainAfterARestart)
{
    QStringList files;
    // Opens one file more than the list holds. With a count of 8 these are run0 to run8, and
    // prepend leaves files in the order run8 down to run0, newest first like the menu.
    for (int n = 0; n < kRecentFileCount + 1; ++n) {
        files.prepend(dataFile(QStringLiteral("run%1.csv").arg(n).toLatin1().constData()));
        window->OpenFile(files.first());
    }
    window->OpenFile(files.last());  // opened again: back on top, not twice
    ASSERT_EQ(env.messages.pending(), 0);
    restart();

    QMenu* recent = child<QMenu>("MenuRecent");
    ASSERT_TRUE(recent->isEnabled());
    QStringList listed;
    for (const QAction* item : recent->actions()) listed << item->toolTip();
    // run0 leads because it was opened last, followed by the 7 newest others, run8 to run2; run1
    // has dropped off the end.
    const QStringList expected = QStringList{files.last()} + files.mid(0, kRecentFileCount - 1);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(recent->actions().first()->text(), "&1 run0.csv");

    // Emptied so that the 3 samples found afterwards must come from the file that the menu item
    // opens.
    env.state.Table = {};
    // The second entry is run8, the same as files.first(), so opening it has to lift it above
    // run0.
    action("MenuRecentFile2")->trigger();
    EXPECT_EQ(env.state.Table.DataCount, 3) << "a recent file opens";
    EXPECT_EQ(child<QMenu>("MenuRecent")->actions().first()->toolTip(), files.first()) << "and moves to the top";
}

TEST_F(DesktopConventionsTest, FileThatCannotBeLoadedIsNotListed)
{
    const QString broken = env.path("broken.csv");
    test::WriteAll(broken, "not a data file\r\n");
    window->OpenFile(broken);
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{test::FileFailureText("Data File can not load.", broken, "it is not a Tarvelo data file.")});
    // The broken file was the only one opened in this test, so the menu stays disabled as long as
    // a failed load adds nothing to the list.
    EXPECT_FALSE(child<QMenu>("MenuRecent")->isEnabled());
}

TEST_F(DesktopConventionsTest, DroppedFileOpensLikeOpen)
{
    const QString path = dataFile();
    window->OpenFile(path);
    // The samples of a normal open serve as the reference. The table is then cleared, so that the
    // match at the end must come from the drop.
    const std::vector<double> opened = massSamples();
    ASSERT_EQ(opened.size(), 3u);
    env.state.Table = {};

    QMimeData text;
    text.setText("10:00:00,120");
    QMimeData twoFiles;
    twoFiles.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    // Text that is no file and two files at once must both be refused as soon as the drag enters,
    // so no drop is sent for them.
    for (QMimeData* refused : {&text, &twoFiles}) {
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, refused, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        EXPECT_FALSE(enter.isAccepted());
    }

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    // The load may finish only after the drop event has returned, so the test waits for the 3
    // samples instead of reading them at once.
    ASSERT_TRUE(WaitFor([this] { return env.state.Table.DataCount == 3; }));
    EXPECT_EQ(massSamples(), opened);
}

TEST_F(DesktopConventionsTest, DropAsksBeforeUnsavedDataAreReplaced)
{
    measure(2);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(dataFile())});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    // Queued before the drop is sent, so that the answer is ready whenever the question comes.
    env.messages.answerNext(MsgAnswer::No);
    QCoreApplication::sendEvent(window.get(), &drop);
    // Answering No declines the saving, not the drop: the file's 3 samples still replace the
    // measured ones.
    ASSERT_TRUE(WaitFor([this] { return env.state.Table.DataCount == 3; }));
    EXPECT_EQ(env.messages.takeTexts(), QStringList{"Data is not saved. Do you save?"});
}

TEST_F(DesktopConventionsTest, WindowLayoutIsWrittenAndReadBack)
{
    window->setGeometry(60, 70, 900, 640);
    auto* splitter = child<QSplitter>("Splitter1");
    splitter->setSizes({150, 350});
    // Pending layout work is done first, since the splitter may fit the requested 150 and 350 to
    // the room it has. The sizes read after that are the ones the restarted window must show.
    QCoreApplication::processEvents();
    const QList<int> sizes = splitter->sizes();
    QDir(env.dir.path()).mkdir("saved");
    const QString saved = env.path("saved/run.csv");
    // A measurement is needed so that there is something to save, and saving it sets the folder
    // that is checked after the restart.
    measure(2);
    env.fileDialogs.chooseNext(saved);
    action("MenuSave")->trigger();
    restart();

    const DesktopSettings file = ReadDesktopSettings(env.path("TarveloDesktop.ini"));
    EXPECT_FALSE(file.windowGeometry.isEmpty());
    EXPECT_FALSE(file.splitterState.isEmpty());
    EXPECT_EQ(file.saveFolder, QFileInfo(saved).absolutePath());
    EXPECT_EQ(window->size(), QSize(900, 640));
    EXPECT_EQ(child<QSplitter>("Splitter1")->sizes(), sizes);
    EXPECT_TRUE(test::ReadAll(env.path("Tarvelo.ini")).indexOf("Window") < 0) << "the settings file stays as it is";

    env.fileDialogs.chooseNext(std::nullopt);
    window->OpenCommand();
    const FileDialogRequest& open = env.fileDialogs.requests().last();
    EXPECT_EQ(open.initialFolder, env.state.DefaultFolder) << "Open starts in the data folder";
    EXPECT_TRUE(open.places.contains(QFileInfo(saved).absolutePath())) << "and offers where the user last saved";
}

TEST(DesktopSettingsTest, RecentFilesKeepTheNewestEightOnce)
{
    QStringList recent;
    // Each call puts its file first, so after 1 to 10 the list runs from 10 down to 3, and 1 and 2
    // have been pushed out.
    for (int n = 1; n <= 10; ++n) recent = WithRecentFile(recent, QStringLiteral("/d/%1.csv").arg(n));
    EXPECT_EQ(recent.size(), kRecentFileCount);
    EXPECT_EQ(recent.first(), "/d/10.csv");
    EXPECT_EQ(recent.last(), "/d/3.csv");
    // With the dots resolved this is /d/5.csv, which is already listed. The older entry has to go,
    // while the new one keeps the spelling it was given.
    recent = WithRecentFile(recent, "/d/x/../5.csv");
    EXPECT_EQ(recent.first(), "/d/x/../5.csv");
    EXPECT_EQ(recent.count("/d/5.csv"), 0) << "one file under two names is listed once";
    // An empty path leaves the list unchanged.
    EXPECT_EQ(WithRecentFile(recent, QString()), recent);
}

TEST(DesktopSettingsTest, DamagedOrMissingFileReadsAsNothingRemembered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TarveloDesktop.ini");
    // Nothing has been written yet, so this covers the missing file.
    EXPECT_TRUE(ReadDesktopSettings(path).recentFiles.isEmpty());
    // The length is passed because the data start with a zero byte, where a plain C string would
    // end. The 30 bytes stop right after the opening bracket, so the value is never completed.
    test::WriteAll(path, QByteArray("\x00\xff[Window\nGeometry=@ByteArray(\n", 30));
    const DesktopSettings damaged = ReadDesktopSettings(path);
    EXPECT_TRUE(damaged.recentFiles.isEmpty());
    EXPECT_TRUE(damaged.saveFolder.isEmpty());

    DesktopSettings settings;
    settings.recentFiles = {"/a.csv", "/b.csv"};
    settings.exportFolder = "/charts";
    // Writes over the damaged file, which shows that earlier damage does not keep new settings
    // from being stored and read back.
    ASSERT_TRUE(WriteDesktopSettings(path, settings));
    EXPECT_EQ(ReadDesktopSettings(path).recentFiles, settings.recentFiles);
    EXPECT_EQ(ReadDesktopSettings(path).exportFolder, "/charts");
}

}  // namespace
}  // namespace tarvelo
