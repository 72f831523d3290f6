/*
 * These tests drive the main window mostly in debug mode, where samples come without an
 * instrument, and check what the user sees and what lands on disk. Answers to message boxes and
 * file dialogs are queued before the command that will ask, and the texts and requests are
 * examined afterwards. Two state flags run through the tests: DataPresent says that there is
 * something to save or print, and DataSaved that nothing would be lost. The later parts compare a
 * printed page with the chart on screen, close the window in several situations, and follow which
 * window comes to the front.
 */
#include "FrmMenuFixture.h"

#include "views/AlarmValueBox.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "chart/Chart.h"
#include "platform/LocaleSource.h"
#include "support/DataFileTexts.h"
#include "support/PdfPage.h"
#include "widgets/Grid.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace tarvelo {
namespace {

using test::PdfPage;
using test::WaitFor;
using State = LiveMeasurement::State;

// Asked by the commands that would discard a measurement that is not on disk.
const QString kSaveQuestion = QStringLiteral("Data is not saved. Do you save?");
// Small enough to even out differences in edges and text smoothing between the screen and the PDF,
// while misplaced or wrongly sized texts still show.
constexpr int kThumbnailWidth = 200;
// A page drawn as the window draws it differs by about 2 grey levels in the mean; one with texts at
// the printer's size by more than 12.
constexpr double kMostMeanDifference = 5;

class FrmMenuTest : public test::FrmMenuFixture {
protected:
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    AlarmValueBox* alarmBox(const char* name) const { return child<AlarmValueBox>(name); }

    // The controls a running measurement locks, with whether they are usable.
    std::vector<std::pair<const char*, bool>> lockedControls() const
    {
        // Actions and widgets are looked up separately, as they share no class with an
        // isEnabled(). The result is a copy, so a test can take it during a run and judge it
        // later.
        std::vector<std::pair<const char*, bool>> states;
        for (const char* name :
             {"MenuMeasureSetting", "MenuRS232C", "MenuTarveloSetting", "MenuGraphSetting", "MenuMeasureStart"})
            states.emplace_back(name, action(name)->isEnabled());
        for (const char* name : {"Command3", "Command4", "Text1", "Text2", "Text3"})
            states.emplace_back(name, child<QWidget>(name)->isEnabled());
        return states;
    }

    // The counterpart of a running measurement: the start caption is back, Measure End is off and
    // the locked controls are all usable.
    void expectIdle() const
    {
        EXPECT_EQ(button("Command1")->text().toStdString(), "Measure Start");
        EXPECT_FALSE(action("MenuMeasureEnd")->isEnabled());
        for (const auto& [name, enabled] : lockedControls()) EXPECT_TRUE(enabled) << name;
    }
};

TEST_F(FrmMenuTest, LoadLeavesTheWindowIdleWithEveryControlNamed)
{
    // The lookups need no checks around them, because child() itself reports a name or type that
    // is not found.
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) button(name);
    child<QCheckBox>("Check1");
    child<QGroupBox>("Frame1");
    child<QGroupBox>("Frame2");
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Image1", "Image2", "Image3"})
        child<QLabel>(name);
    child<Chart>("TChart1");
    child<QWidget>("vaSpread1");
    child<QToolBar>("Toolbar1");
    for (const char* name :
         {"MenuFile", "MenuSave", "MenuExit", "MenuSetting", "MenuRS232C", "MenuOption", "MenuTool", "MenuGraphSetting",
          "MenuMeasure", "MenuMeasureStart", "MenuMeasureEnd", "MenuMeasureSetting", "MenuTarvelo",
          "MenuTarveloSetting", "MenuDataSend", "MenuHelp", "MenuVersion"})
        action(name);

    EXPECT_EQ(window->windowTitle().toStdString(), "Digital Tarvelo Model VT62 Software");
    EXPECT_EQ(child<QMenu>("MenuMeasure")->title().toStdString(), "&Measurement");
    EXPECT_EQ(action("MenuMeasureStart")->text().toStdString(), "Measure &Start");
    EXPECT_FALSE(action("MenuDataSend")->isVisible());
    EXPECT_EQ(child<QLabel>("Label2")->text().toStdString(), "TLV-STEL:");
    EXPECT_EQ(child<QLabel>("Label6")->text().toStdString(), "mg/m3");
    EXPECT_EQ(child<QGroupBox>("Frame1")->title().toStdString(), "Alarm value");
    // No settings file: the default alarm values, shown as their general text.
    for (const char* name : {"Text1", "Text2", "Text3"}) EXPECT_EQ(alarmBox(name)->text().toStdString(), "10") << name;
    EXPECT_EQ(env.state.DataPresent, 0);
    EXPECT_EQ(env.state.DataSaved, 0);
    expectIdle();
    for (const char* name : {"Image1", "Image2", "Image3"}) EXPECT_TRUE(child<QLabel>(name)->pixmap().isNull());
}

TEST_F(FrmMenuTest, MeasurementLocksTheWindowAndFillsChartAndTable)
{
    // The states are collected while the first sample is handled and checked after the run, when
    // the controls have long been released again.
    std::vector<std::pair<const char*, bool>> whileMeasuring;
    std::vector<std::pair<const char*, bool>> availableWhileMeasuring;
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, window.get(),
                     [&](const Sample& sample) {
                         const qint32 i = sample.number;
                         if (i != 1) return;
                         whileMeasuring = lockedControls();
                         for (const char* name :
                              {"Save", "Print", "Help", "MenuOption", "MenuVersion", "MenuExit", "Command2", "Check1"})
                             availableWhileMeasuring.emplace_back(
                                 name, window->findChild<QObject*>(QLatin1String(name))->property("enabled").toBool());
                     });
    button("Command1")->click();
    // The caption has changed by the time click() returns, before any sample arrives.
    EXPECT_EQ(button("Command1")->text().toStdString(), "Measure End");
    EXPECT_TRUE(action("MenuMeasureEnd")->isEnabled());
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));

    // If no sample had come, the loops below would pass without checking anything.
    ASSERT_FALSE(whileMeasuring.empty());
    for (const auto& [name, enabled] : whileMeasuring) EXPECT_FALSE(enabled) << name;
    for (const auto& [name, enabled] : availableWhileMeasuring) EXPECT_TRUE(enabled) << name;
    expectIdle();
    EXPECT_EQ(env.state.DataPresent, 1);
    const MeasurementTableModel& rows = window->view().tableModel();
    EXPECT_EQ(rows.rowCount(), 5);
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows.cellText(row, 1), env.state.Table.TimeData[row]);
        EXPECT_FALSE(rows.cellText(row, 7).isEmpty());
    }
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 5) << "the placeholder point is gone";
}

TEST_F(FrmMenuTest, MeasureEndStopsInTheMiddle)
{
    // With a second shortened to ten milliseconds, 1000 samples take about ten seconds, so the run
    // cannot finish by itself before Measure End arrives.
    env.state.MeasureNumber = 1000;
    action("MenuMeasureStart")->trigger();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().counters().CompletedSamples >= 2; }));
    action("MenuMeasureEnd")->trigger();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
    // The exact count depends on timing; what must hold is that the run was cut short and that the
    // table matches the completed samples.
    EXPECT_LT(env.state.Table.DataCount, 1000);
    EXPECT_EQ(env.state.Table.DataCount, window->measurement().counters().CompletedSamples);
    EXPECT_EQ(env.state.DataPresent, 1);
    expectIdle();
}

// The table follows the newest samples: after a long measurement has scrolled it to its end, the next
// one's first rows fill in sight.
TEST_F(FrmMenuTest, ANewMeasurementShowsItsFirstRows)
{
    measure(100);
    auto* grid = child<Grid>("vaSpread1");
    // Kept to compare with the second run, which has the same length and so must end at the same
    // row.
    const int atTheEnd = grid->firstVisibleRow();
    ASSERT_GT(atTheEnd, 50) << "the first measurement scrolled the table to its last rows";

    std::vector<int> firstVisible;
    // The position is noted at every sample, since the end of the run alone would not show whether
    // the first rows were in sight.
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, window.get(),
                     [&](const Sample&) { firstVisible.push_back(grid->firstVisibleRow()); });
    // The first measurement was never saved, so starting the second one asks about it; No lets it
    // go on.
    env.messages.answerNext(MsgAnswer::No);
    measure(100);
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    ASSERT_EQ(firstVisible.size(), 100u);
    // The indexes count from 0: entries 0 to 5 belong to samples 1 to 6, which fit without
    // scrolling, and entry 6 is sample 7.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(firstVisible[i], 1) << "sample " << i + 1;
    EXPECT_EQ(firstVisible[6], 2) << "sample 7 scrolls by a row";
    EXPECT_EQ(firstVisible.back(), atTheEnd);
}

TEST_F(FrmMenuTest, AccessKeysReachMeasureStart)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Alt+M matches the ampersand in "&Measurement". The next key goes to the opened menu itself,
    // where S matches "Measure &Start".
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([this] { return child<QMenu>("MenuMeasure")->isVisible(); }));
    QTest::keyClick(child<QMenu>("MenuMeasure"), Qt::Key_S);
    // Waits for the finished run rather than the Idle state, which also holds before the key has
    // taken effect.
    EXPECT_TRUE(WaitFor([this] { return env.state.DataPresent == 1 && env.state.Table.DataCount == 5; }));
}

TEST_F(FrmMenuTest, AlarmValuesOutOfOrderPutTheFocusOnTheTwaBox)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The other two boxes keep their default of 10, so 0.5 here breaks the rising order. Equal
    // values are accepted: other tests start with all three at 10.
    alarmBox("Text3")->setText(QStringLiteral("0.5"));
    alarmBox("Text3")->setFocus();
    // click() does not move the focus, so it is still on Text3 when the start refuses and sends it
    // to Text1.
    button("Command1")->click();
    EXPECT_EQ(
        env.messages.takeTexts(),
        QStringList{QStringLiteral("It is over the setting range. Redo setup.\r\n\r\nTLV-C: > TLV-STEL: > TLV-TWA:")});
    EXPECT_TRUE(WaitFor([this] { return alarmBox("Text1")->hasFocus(); }));
    EXPECT_EQ(window->measurement().state(), State::Idle);
}

TEST_F(FrmMenuTest, NoSamplesToTakeLeavesTheWindowIdle)
{
    // Unlike MeasureEndStopsInTheMiddle, nothing may start here: the start is refused with a
    // message, and no lock and no changed pointer may remain.
    env.state.MeasureNumber = 0;
    button("Command1")->click();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("Number of Data is zero. Redo setup.")});
    expectIdle();
    EXPECT_EQ(window->pointer(), FrmMenu::Pointer::Default);
}

// The commands that ask before unsaved data would be lost, and what each answer leads to.
struct QuestionCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    MsgAnswer answer;
    std::function<void(FrmMenu&)> command;
    bool saved;      // the Save command ran
    bool continued;  // the command went on after the question
    // Tells whether the command went on. It is called once, right after the command, and may clean
    // up as well, as the readout case does by closing its dialog.
    std::function<bool(FrmMenuTest&, FrmMenu&)> wentOn;
};

class FrmMenuQuestionTest : public FrmMenuTest, public ::testing::WithParamInterface<QuestionCase> {};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(FrmMenuQuestionTest, AnswerDecidesWhatFollows)
{
    const QuestionCase& c = GetParam();
    // Leaves two unsaved samples, the condition for the question to be asked at all.
    measure(2);
    const QString savedFile = env.path(QStringLiteral("asked.csv"));
    // The save takes this answer after a Yes. After a No it is still queued, so in the Open case
    // it answers the Open dialog instead.
    env.fileDialogs.chooseNext(savedFile);
    env.messages.answerNext(c.answer);

    c.command(*window);

    const QStringList texts = env.messages.takeTexts();
    ASSERT_FALSE(texts.isEmpty());
    // Only the first text is compared, because a command that goes on can add its own: Open after
    // a No is handed asked.csv, which was never written.
    EXPECT_EQ(texts.first(), kSaveQuestion);
    EXPECT_EQ(QFile::exists(savedFile), c.saved);
    EXPECT_EQ(env.state.DataSaved, c.saved ? 1 : 0);
    // Looked at before stop(), since the measurement cases recognise a started run by its state.
    EXPECT_EQ(c.wentOn(*this, *window), c.continued);
    // Ends the run that MeasureStartNoStarts leaves going, so that the window is not destroyed in
    // the middle of it.
    window->measurement().stop();
    EXPECT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FrmMenuQuestionTest,
    ::testing::Values(
        QuestionCase{"MeasureStartYesSavesAndStartsNothing", MsgAnswer::Yes,
                     [](FrmMenu& w) { w.findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }, true, false,
                     [](FrmMenuTest&, FrmMenu& w) { return w.measurement().state() != State::Idle; }},
        QuestionCase{"MeasureStartNoStarts", MsgAnswer::No,
                     [](FrmMenu& w) { w.findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }, false, true,
                     [](FrmMenuTest&, FrmMenu& w) { return w.measurement().state() != State::Idle; }},
        QuestionCase{"OpenYesSavesThenAsksForTheFile", MsgAnswer::Yes, [](FrmMenu& w) { w.OpenCommand(); }, true, true,
                     [](FrmMenuTest& t, FrmMenu&) {
                         const auto& requests = t.env.fileDialogs.requests();
                         // The save after Yes made a request of its own, so the Open request is
                         // the last one, not the only one.
                         return !requests.isEmpty() && requests.last().mode == FileDialogRequest::Mode::Open;
                     }},
        QuestionCase{"OpenNoAsksForTheFile", MsgAnswer::No, [](FrmMenu& w) { w.OpenCommand(); }, false, true,
                     [](FrmMenuTest& t, FrmMenu&) {
                         const auto& requests = t.env.fileDialogs.requests();
                         // Exactly one request shows that No went straight to the Open dialog
                         // without a save dialog in between.
                         return requests.size() == 1 && requests.last().mode == FileDialogRequest::Mode::Open;
                     }},
        QuestionCase{"DataTransferYesSavesOnly", MsgAnswer::Yes,
                     [](FrmMenu& w) { w.findChild<QPushButton*>(QStringLiteral("Command3"))->click(); }, true, false,
                     [](FrmMenuTest&, FrmMenu& w) { return !w.isEnabled(); }},
        QuestionCase{"DataTransferNoOpensTheReadout", MsgAnswer::No,
                     [](FrmMenu& w) { w.findChild<QPushButton*>(QStringLiteral("Command3"))->click(); }, false, true,
                     [](FrmMenuTest&, FrmMenu& w) {
                         bool opened = false;
                         for (QWidget* top : QApplication::topLevelWidgets())
                             if (top->inherits("tarvelo::FrmDataRead") && top->isVisible()) {
                                 // The main window is disabled while the readout dialog is open.
                                 // This is read before the dialog closes; afterwards the window
                                 // must be usable again.
                                 opened = !w.isEnabled();
                                 top->close();
                             }
                         return opened && w.isEnabled();
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmMenuTest, SaveWritesTheSevenColumnFileAndOpenReadsItBack)
{
    measure(3);
    const QString file = env.path(QStringLiteral("measurement.csv"));
    env.fileDialogs.chooseNext(file);
    action("MenuSave")->trigger();
    ASSERT_EQ(env.fileDialogs.requests().size(), 1);
    const FileDialogRequest& request = env.fileDialogs.requests().first();
    EXPECT_EQ(request.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(request.filter.toStdString(), "All Files (*.*)|*.*|CSV FILE (*.csv)|*.CSV|");
    // The filter text holds two entries and the number counts from 1, so the CSV entry is
    // preselected.
    EXPECT_EQ(request.selectedFilter, 2);
    EXPECT_EQ(request.initialFolder, env.dir.path());
    EXPECT_EQ(request.proposedName, QStringLiteral("VT62-20250517-1345.csv")) << "the start on the PC's clock";
    EXPECT_EQ(env.state.DataSaved, 1);

    const QList<QByteArray> lines = test::ReadAll(file).split('\n');
    // Five lines come before the samples: program version, date, count, K-factor and column
    // titles. With three samples that makes at least eight.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[1].toStdString(), "Date,2025/05/17\r") << "the date of the first sample";
    EXPECT_EQ(lines[2].toStdString(), "Data,3\r");
    EXPECT_EQ(lines[3].toStdString(), "K Factor,0.0012\r") << "the K-factor of sample 1 divided by 1000";
    // The titles line; six commas separate seven columns.
    EXPECT_EQ(lines[4].count(',') + 1, 7);

    const std::vector<double> mass = env.state.Table.MassCData;
    // Emptied so that the equal masses below can come only from the file.
    env.state.Table.Allocate(0);
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(env.state.Table.DataCount, 3);
    EXPECT_EQ(env.state.Table.MassCData, mass);
    EXPECT_EQ(env.state.LoadedDataDate.toStdString(), "2025/05/17");
    // The opened file is on screen to be saved again or printed, and on disk: it asks nothing.
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(env.state.DataSaved, 1);
    EXPECT_EQ(env.state.LoadedKFactorLine, QStringLiteral("0.0012"));

    // An opened file has a name of its own already; the live start says nothing about it.
    env.fileDialogs.chooseNext(std::nullopt);
    window->SaveCommand();
    EXPECT_EQ(env.fileDialogs.requests().last().proposedName, QString());
}

// A file that cannot be loaded says so once; the chart keeps the samples it showed.
TEST_F(FrmMenuTest, OpenOfAFileThatFailsShowsOneMessageAndKeepsTheChart)
{
    measure(3);
    const QString file = env.path(QStringLiteral("damaged.csv"));
    // The header promises two samples, but the file stops after its fourth line, before the column
    // titles.
    test::WriteAll(file, "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/17\r\nData,2\r\nK Factor,0.0012\r\n");
    // Opening asks about the three unsaved samples first. No lets it reach the damaged file, and
    // the chart must still survive the failure.
    env.messages.answerNext(MsgAnswer::No);
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(
        env.messages.takeTexts(),
        (QStringList{kSaveQuestion, test::FileFailureText("Data File can not load.", file, "it ends before line 5.")}));
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 3);
}

// The longest file a readout writes, a sample a second from 08:00:00 for 27 h 46 min: the time axis
// ends at its last sample on the next day, whether the file comes through the Open dialog or as the
// file the program was started with.
TEST_F(FrmMenuTest, AFileLongerThanADayIsShownToItsLastSample)
{
    constexpr int kSamples = 99999;
    QByteArray file = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/17\r\nData,99999\r\nK Factor,0.0012\r\n" +
                      test::kFiveColumnTitles + "\r\n";
    // The clock time wraps at midnight: 08:00:00 plus 57600 seconds is written as 0:00:00. The
    // file carries a single date, so the loader has to notice the step back and count a new day.
    for (int i = 0; i < kSamples; ++i)
        file += QTime(8, 0).addSecs(i).toString(QStringLiteral("H:mm:ss")).toLatin1() + ",120,0.052,120,0.052\r\n";
    const QString path = env.path(QStringLiteral("long.csv"));
    test::WriteAll(path, file);
    // The last of 99999 samples lies 99998 seconds after the first, which is 27 h 46 min 38 s, so
    // it falls at 11:46:38 on the next day.
    const double lastSample = ToDayNumber(QDateTime(QDate(2025, 5, 18), QTime(11, 46, 38)));

    // The second pass loads over the first in the same window. No question comes in between,
    // because an opened file counts as saved.
    for (const bool throughTheDialog : {true, false}) {
        SCOPED_TRACE(throughTheDialog ? "Open" : "the file of the command line");
        if (throughTheDialog) {
            env.fileDialogs.chooseNext(path);
            window->OpenCommand();
        } else {
            window->OpenFile(path);
        }
        EXPECT_EQ(env.messages.takeTexts(), QStringList());
        EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), kSamples);
        // A second is about 0.0000116 of a day, so the tolerance is tight enough to notice an axis
        // that is off by a single sample.
        EXPECT_NEAR(window->chart().bottomMinimum(), ToDayNumber(QDateTime(QDate(2025, 5, 17), QTime(8, 0))), 1e-6);
        EXPECT_NEAR(window->chart().bottomMaximum(), lastSample, 1e-6);
    }
}

// Some other program's CSV file, chosen in the Open dialog, is named as not being ours, and the chart
// keeps its samples.
TEST_F(FrmMenuTest, OpenOfAnotherProgramsCsvFileSaysSoAndNamesIt)
{
    measure(3);
    const QString file = env.path(QStringLiteral("prices.csv"));
    // An ordinary CSV file without the program version line that the data files begin with. The
    // message has to differ from the one for a damaged file of our own.
    test::WriteAll(file, "Item,Price\r\nFilter,12.50\r\n");
    env.messages.answerNext(MsgAnswer::No);
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.takeTexts(),
              (QStringList{kSaveQuestion,
                           test::FileFailureText("Data File can not load.", file, "it is not a Tarvelo data file.")}));
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 3);
}

TEST_F(FrmMenuTest, DebugTimesAreTheInstrumentsOnATwelveHourSystemAndTheirFileOpensAgain)
{
    RegionalSettings twelveHours;
    twelveHours.timeFormat = QStringLiteral("h:mm:ss tt");
    twelveHours.hourLeadingZero = QStringLiteral("0");
    twelveHours.clockStyle = QStringLiteral("0");
    env.locale.setSettings(twelveHours);
    // An afternoon time, because the two forms differ only there: a twelve-hour clock would show
    // 5:56:46.
    env.clock.set(QDateTime(QDate(2025, 5, 17), QTime(17, 56, 46)));
    measure(3);
    EXPECT_EQ(env.state.Table.TimeData[1].toStdString(), "17:56:46") << "the form of the instrument's records";

    const QString file = env.path(QStringLiteral("debug.csv"));
    env.fileDialogs.chooseNext(file);
    window->SaveCommand();
    // Index 5 is the first sample after the five header lines, and nine characters take in the
    // time with its comma.
    EXPECT_EQ(test::ReadAll(file).split('\n').value(5).left(9).toStdString(), "17:56:46,");

    env.state.Table.Allocate(0);
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.takeTexts(), QStringList()) << "the times read back";
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 3);
}

TEST_F(FrmMenuTest, AReadoutsFileDrawsOnlyWhatItHoldsAndTheLampsOfTheLiveRunGoOut)
{
    // The values go straight into the state, past the boxes, and still rise from TWA to C so that
    // later checks of the order would hold.
    env.state.TWA_Alarm = 0.01;
    env.state.STEL_Alarm = 0.02;
    env.state.C_Alarm = 0.03;
    measure(5);
    // Counts the lamps that have a picture; an unlit one has a null pixmap.
    const auto lampsLit = [this] {
        int lit = 0;
        for (const char* name : {"Image1", "Image2", "Image3"}) lit += child<QLabel>(name)->pixmap().isNull() ? 0 : 1;
        return lit;
    };
    ASSERT_GT(lampsLit(), 0) << "debug samples of up to 2 mg/m3 cross alarm values this low";
    // More than one point, so that the zero after opening shows the series was cleared and not
    // merely left at a placeholder.
    ASSERT_GT(window->chart().pointCount(LiveView::kTwaSeries), 1);

    const QString file = env.path(QStringLiteral("readout.csv"));
    // A five-column file: both integrated columns are running sums, 120 + 130 = 250 and 0.052 +
    // 0.061 = 0.113, and there are no columns for the averages.
    test::WriteAll(file,
                   "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData,2\r\nK Factor,0.0013\r\n"
                   "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),Relative Concentration(Integrated "
                   "Value[CPM]),Mass Concentration(Integrated Value[mg/m3])\r\n"
                   "10:00:00,120,0.052,120,0.052\r\n10:00:01,130,0.061,250,0.113\r\n");
    env.messages.answerNext(MsgAnswer::No);  // the live run is not saved
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 2);
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassIntegratedSeries), 2);
    EXPECT_EQ(window->chart().pointCount(LiveView::kTwaSeries), 0) << "a readout's file has no averages";
    EXPECT_EQ(window->chart().pointCount(LiveView::kStelSeries), 0);
    EXPECT_EQ(lampsLit(), 0);
}

TEST_F(FrmMenuTest, SaveWithoutAFinishedMeasurementDoesNothing)
{
    // Nothing has been measured since loading, so DataPresent is 0 and the command ends before it
    // asks for a file.
    action("MenuSave")->trigger();
    EXPECT_TRUE(env.fileDialogs.requests().isEmpty());
}

TEST_F(FrmMenuTest, GraphSettingsDiscardTheDataOnScreen)
{
    measure(2);
    env.messages.answerNext(MsgAnswer::No);
    action("MenuGraphSetting")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    // The data is given up as soon as the question is answered, while the dialog is still open, so
    // cancelling the dialog does not bring it back.
    EXPECT_EQ(env.state.DataPresent, 0);
    EXPECT_FALSE(window->isEnabled()) << "the dialog is open over the window";
    // The dialog is found through the name of its base class and closed, because the main window
    // stays disabled as long as it is open.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("tarvelo::TarveloDialog") && top->isVisible()) top->close();
    EXPECT_TRUE(window->isEnabled());
    action("MenuSave")->trigger();
    EXPECT_TRUE(env.fileDialogs.requests().isEmpty()) << "the data can no longer be saved";
}

TEST_F(FrmMenuTest, OpenWhileZoomIsOnKeepsTheZoomPointer)
{
    button("Command4")->click();
    ASSERT_EQ(button("Command4")->text().toStdString(), "Zoom Off");
    ASSERT_EQ(window->pointer(), FrmMenu::Pointer::Zoom);
    // Opening a file may change the pointer for a while. Afterwards it has to return to the one
    // that was set before, not simply to the default.
    window->OpenCommand();  // cancelled
    EXPECT_EQ(window->pointer(), FrmMenu::Pointer::Zoom);
    button("Command4")->click();
    EXPECT_EQ(window->pointer(), FrmMenu::Pointer::Default);
}

// The grey levels of an image at a small size, for comparing pictures drawn by different engines.
QImage Thumbnail(const QImage& image)
{
    // The height follows from the image's own proportions, hence the ignored aspect ratio.
    // Multiplying first matters in whole numbers: an 800 x 600 image gives 200 * 600 / 800 = 150,
    // while 600 / 800 on its own would be 0.
    return image.convertToFormat(QImage::Format_Grayscale8)
        .scaled(kThumbnailWidth, kThumbnailWidth * image.height() / image.width(), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation);
}

// The average distance of the grey levels per pixel: 0 for identical pictures, 255 for black
// against white.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// What a printer puts on paper, set up as the Print command sets it up, made visible at 72 dpi.
QImage PrintedPage(FrmMenu& window, const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    Chart::preparePage(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The file is read back on the next line while the printer object still exists, so PrintChart
    // must have finished the page when it returns.
    EXPECT_TRUE(window.PrintChart(printer));
    return PdfPage(pdf);
}

TEST_F(FrmMenuTest, PrintedPageLooksLikeTheWindowsChart)
{
    measure(3);
    const QImage page = PrintedPage(*window, env.path(QStringLiteral("chart.pdf")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "landscape";

    // The chart's panel colour marks where it lies on the page.
    QRect chartArea;
    // Grows the rectangle by every pixel that is not pure white, which gives the box around the
    // chart. A blank page leaves it empty, and the check below stops the test before its height is
    // used as a divisor.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != Qt::white) chartArea |= QRect(x, y, 1, 1);
    const QImage shown = window->chart().plot().grab().toImage();
    ASSERT_FALSE(chartArea.isEmpty());
    // The chart keeps its proportions, so it may reach the paper's edges in one direction only;
    // the larger of the two shares is the one that has to exceed 0.85.
    EXPECT_GT(std::max(static_cast<double>(chartArea.width()) / page.width(),
                       static_cast<double>(chartArea.height()) / page.height()),
              0.85)
        << "the chart fills the page";
    EXPECT_NEAR(static_cast<double>(chartArea.width()) / chartArea.height(),
                static_cast<double>(shown.width()) / shown.height(), 0.05);
    // Texts at the window's proportions, the legend and the title where the window has them.
    EXPECT_LT(MeanDifference(Thumbnail(page.copy(chartArea)), Thumbnail(shown)), kMostMeanDifference);
}

TEST_F(FrmMenuTest, ClosingAsksAboutUnsavedDataAndWritesTheSettings)
{
    // One pass per answer. Each builds a new window, because the one before has been closed.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        window.reset();
        window = std::make_unique<FrmMenu>(env.state, env.platform);
        window->show();
        // Set after the window has loaded, since loading fills the state from the settings file,
        // and the second pass finds the one written when the first window closed.
        env.state.ProgMode = kFalse;
        env.state.DefaultFolder = env.dir.path();
        window->measurement().setTimeBaseForTesting(10);
        measure(2);
        // Removed just before closing, so that finding it afterwards proves that this close wrote
        // it.
        QFile::remove(env.path(QStringLiteral("Tarvelo.ini")));
        const QString file = env.path(QStringLiteral("on-close.csv"));
        QFile::remove(file);
        env.fileDialogs.chooseNext(file);
        env.messages.answerNext(answer);
        int shutDowns = 0;
        QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });

        window->close();

        EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
        EXPECT_EQ(QFile::exists(file), answer == MsgAnswer::Yes);
        EXPECT_TRUE(QFile::exists(env.path(QStringLiteral("Tarvelo.ini"))));
        // Saving, writing the settings and the signal are all done when close() returns, and the
        // signal must come only once.
        EXPECT_EQ(shutDowns, 1);
    }
}

TEST_F(FrmMenuTest, ExitWritesTheSettingsOnceTheSaveQuestionIsAnswered)
{
    // Whether the settings file was there when the question came: a write before it would be a
    // second write of the same file.
    class SettingsAtTheQuestion final : public MessageService {
    public:
        // The path is handed in because a local class cannot reach the fixture's env.
        explicit SettingsAtTheQuestion(QString path) : m_path(std::move(path)) {}
        MsgAnswer answer(const MessageRequest& request) override
        {
            texts << request.text;
            // Looks at the disk in the very moment of the question, which a check after the
            // command could not do.
            existed = QFile::exists(m_path);
            return MsgAnswer::No;
        }
        QStringList texts;
        // Stays empty if no question comes. An empty optional is not equal to false, so the
        // comparison below fails in that case too.
        std::optional<bool> existed;

    private:
        QString m_path;
    } questions(env.path(QStringLiteral("Tarvelo.ini")));
    // Only the message service is replaced; files, clock and locale remain those of the fixture.
    Platform platform{questions, env.fileDialogs, env.clock, env.locale};
    window.reset();
    window = std::make_unique<FrmMenu>(env.state, platform);
    window->show();
    env.state.ProgMode = kFalse;
    window->measurement().setTimeBaseForTesting(10);
    measure(2);
    QFile::remove(env.path(QStringLiteral("Tarvelo.ini")));

    action("MenuExit")->trigger();
    EXPECT_EQ(questions.texts, QStringList{kSaveQuestion});
    EXPECT_EQ(questions.existed, false);
    EXPECT_TRUE(QFile::exists(env.path(QStringLiteral("Tarvelo.ini"))));
    // The window uses the local platform and message service, so it has to go before they do at
    // the end of this test. TearDown would come too late.
    window.reset();
}

TEST_F(FrmMenuTest, ClosingDuringAMeasurementAsksNothing)
{
    env.state.MeasureNumber = 1000;
    button("Command1")->click();
    // At least one sample is in the table, so there would be data to ask about; during a run the
    // window closes without the question all the same.
    ASSERT_TRUE(WaitFor([this] { return window->measurement().counters().CompletedSamples >= 1; }));
    int shutDowns = 0;
    QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });
    window->close();
    // The running measurement has to end first, so the signal comes some time after close() has
    // returned.
    EXPECT_TRUE(WaitFor([&] { return shutDowns == 1; }));
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_TRUE(QFile::exists(env.path(QStringLiteral("Tarvelo.ini"))));
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

class FrmMenuForegroundTest : public FrmMenuTest {
protected:
    // Opens the measurement settings and returns their window once it is the active one. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value, so
    // callers test the pointer themselves.
    QWidget* openDialog()
    {
        // The main window has to be active first, otherwise the wait below could take some other
        // window for the dialog.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        action("MenuMeasureSetting")->trigger();
        QWidget* dialog = QApplication::activeWindow();
        EXPECT_TRUE(WaitFor([&] {
            dialog = QApplication::activeWindow();
            return dialog && dialog != window.get();
        }));
        return dialog;
    }
};

TEST_F(FrmMenuForegroundTest, MainWindowInFrontBringsTheOpenDialogBack)
{
    QWidget* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The state holds the native handle of the open dialog, which is how the main window knows
    // what to bring back to the front.
    EXPECT_EQ(env.state.ActiveDialogHandle, static_cast<WindowHandle>(dialog->winId()));
    window->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    // Nothing is triggered here: the wait only runs the event loop, and the window has to hand the
    // front back by itself within three seconds.
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == dialog; }, 3000));
    dialog->close();
}

TEST_F(FrmMenuForegroundTest, ClosedDialogBringsTheMainWindowBackOnceSomethingElseIsInFront)
{
    QWidget* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    // Closing resets the handle to 0 at once, before any window is raised.
    EXPECT_EQ(env.state.ActiveDialogHandle, 0);
    // Plays another program's window in front. Without it the main window could become active just
    // because the dialog closed, and the test would prove nothing.
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherProgram));
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window.get(); }, 3000));
    // Once the main window has been raised, the handle holds this marker instead of the 0 left by
    // the closed dialog.
    EXPECT_EQ(env.state.ActiveDialogHandle, kNoDialogRaised);
}

}  // namespace
}  // namespace tarvelo
