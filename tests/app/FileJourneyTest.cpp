/*
 * Drives the main window through saving, opening, leaving and starting again, and checks that an
 * unsaved measurement survives until it is written to a data file or given up with No. The tests
 * queue the answers to questions and file dialogs first, then issue the command, then take the
 * texts that were shown, so an unexpected question fails the comparison. What was kept is judged
 * from the DataPresent and DataSaved flags in the shared state, the table, and whether the
 * recovery file still exists. Two parameterised suites repeat one scenario over several commands
 * and over several regional layouts.
 */
#include "FrmMenuFixture.h"

#include "views/LiveView.h"
#include "measure/RecoveryFile.h"
#include "chart/Chart.h"
#include "platform/SystemLocaleSource.h"
#include "support/DataFileTexts.h"
#include "support/InstrumentPort.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPushButton>

#include <functional>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

const QString kSaveQuestion = QStringLiteral("Data is not saved. Do you save?");
const QString& kSaveFailed = test::kSaveFailedText;
// Sample times are day numbers, so a second is 1/86400 of a day; the comparisons below allow a
// tenth of that.
constexpr double kSecond = 1.0 / 86400;

// A data file as another measurement left it, with its own date and K-factor.
const QByteArray kOtherFile = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2019/05/10\r\nData,2\r\nK Factor,0.0015\r\n" +
                              test::kSevenColumnTitles +
                              "\r\n"
                              "10:00:00,3,0.3,0.3,0.3,3,0.3\r\n"
                              "10:00:01,4,0.1,0.2,0.2,7,0.4\r\n";

// The save, open and exit journeys of the main window in debug mode, with the recovery file that
// keeps an unsaved measurement.
class FileJourneyTest : public test::FrmMenuFixture {
public:
    // Public, like the other helpers here, because the free functions and lambdas of the command
    // table call into the fixture from outside the class.
    QString recoveryPath() const { return RecoveryFile::PathIn(env.state.AppPath); }
    bool recoveryKept() const { return QFile::exists(recoveryPath()); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Splits at the line feed only, so each line of a CR LF file keeps its carriage return, and a
    // file ending in CR LF yields one empty element at the end. Expected values therefore end in
    // "\r".
    QList<QByteArray> linesOf(const QString& file) const { return test::ReadAll(file).split('\n'); }

    // The main window is usable: no dialog over it and no measurement running.
    bool idleAndInFront() const
    {
        // Matching by class name also catches every window derived from TarveloDialog. A hidden
        // one does not count, since a closed window may still be in the list.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("tarvelo::TarveloDialog") && top->isVisible()) return false;
        return window->isVisible() && window->isEnabled() && window->measurement().state() == State::Idle;
    }

    // Call this once per test: a second call would add a second connection, and each shutDown
    // would then count twice.
    void countShutDowns()
    {
        QObject::connect(window.get(), &FrmMenu::shutDown, [this] { ++shutDowns; });
    }

    int shutDowns = 0;
};

// Each command that asks before unsaved data would be lost, and a way of not answering Yes or No.
struct UnansweredCase {
    const char* name;
    // Takes the fixture as an argument because the table of cases is built before any test, and so
    // any main window, exists.
    std::function<void(FileJourneyTest&)> command;
    bool yesButNoFileChosen;  // false: Escape or the close box at the question
};

// GoogleTest finds this by argument type, so it must stay in the namespace of UnansweredCase;
// failures then show the case name instead of raw bytes.
void PrintTo(const UnansweredCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnansweredQuestionTest : public FileJourneyTest, public ::testing::WithParamInterface<UnansweredCase> {};

// Escape at the question and Yes followed by a cancelled save dialog must end alike: command
// dropped, data, chart and recovery file untouched. They differ only in whether a save dialog was
// requested.
TEST_P(UnansweredQuestionTest, CancelsTheCommandAndKeepsEverything)
{
    const UnansweredCase& c = GetParam();
    measure(2);
    // A copy, not a reference, so that the check after the command compares with the values from
    // before it.
    const std::vector<double> mass = env.state.Table.MassCData;
    countShutDowns();
    if (c.yesButNoFileChosen)
        env.messages.answerNext(MsgAnswer::Yes);  // and the save dialog is cancelled
    else
        env.messages.dismissNext();

    c.command(*this);

    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    const auto& dialogs = env.fileDialogs.requests();
    // Exactly one request, in Save mode, also proves for the Open command that its own file dialog
    // does not follow a cancelled save.
    EXPECT_EQ(dialogs.size(), c.yesButNoFileChosen ? 1 : 0);
    if (!dialogs.isEmpty()) {
        EXPECT_EQ(dialogs.first().mode, FileDialogRequest::Mode::Save);
    }
    EXPECT_TRUE(idleAndInFront());
    EXPECT_EQ(shutDowns, 0);
    EXPECT_EQ(env.state.Table.MassCData, mass);
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(env.state.DataSaved, 0);
    EXPECT_TRUE(recoveryKept());
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 2);

    // Only an explicit No lets the data go.
    env.messages.answerNext(MsgAnswer::No);
    // Closing with No also shows that the cancelled command left the window able to shut down, and
    // that giving up the data removes the recovery file.
    window->close();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_EQ(shutDowns, 1);
    EXPECT_FALSE(recoveryKept());
}

void ClickButton(FileJourneyTest& t, const char* name)
{
    t.button(name)->click();
}

void Trigger(FileJourneyTest& t, const char* name)
{
    t.action(name)->trigger();
}

// Every row holds the Escape form; UnansweredCases adds the other one. A new command that may
// discard data needs just one row here.
const UnansweredCase kCommands[] = {
    {"Exit", [](FileJourneyTest& t) { Trigger(t, "MenuExit"); }, false},
    {"CloseBox", [](FileJourneyTest& t) { t.window->close(); }, false},
    {"MeasureStart", [](FileJourneyTest& t) { ClickButton(t, "Command1"); }, false},
    {"DataTransfer", [](FileJourneyTest& t) { ClickButton(t, "Command3"); }, false},
    {"GraphSetting", [](FileJourneyTest& t) { Trigger(t, "MenuGraphSetting"); }, false},
    {"Open", [](FileJourneyTest& t) { Trigger(t, "Open"); }, false},
};

// Turns the six commands into twelve cases by repeating each with yesButNoFileChosen set, for
// example Exit as ExitEscape and ExitYesButNoFile. The suffix added at instantiation keeps the
// test names unique, which GoogleTest requires.
std::vector<UnansweredCase> UnansweredCases()
{
    std::vector<UnansweredCase> cases;
    for (const UnansweredCase& c : kCommands) {
        cases.push_back(c);
        cases.push_back({c.name, c.command, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, UnansweredQuestionTest, ::testing::ValuesIn(UnansweredCases()),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.yesButNoFileChosen ? "YesButNoFile" : "Escape");
                         });

// One measurement goes through three attempts to get rid of it, so each step relies on the
// previous one having left the data unsaved and the window open.
TEST_F(FileJourneyTest, FailedSaveLeavesTheDataUnsavedAndTheWindowOpen)
{
    measure(2);
    countShutDowns();
    // The folder is never created, so opening the file for writing fails with the system's own
    // error text, which the message has to quote.
    const QString unwritable = env.path(QStringLiteral("no-such-folder/run.csv"));
    env.fileDialogs.chooseNext(unwritable);
    action("MenuSave")->trigger();
    const QString saveFailed = test::FileFailureText(kSaveFailed, unwritable, "No such file or directory");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{saveFailed});
    EXPECT_EQ(env.state.DataSaved, 0);
    EXPECT_TRUE(recoveryKept());

    // Measure Start still asks; No would let the data go, Escape keeps them.
    env.messages.dismissNext();
    button("Command1")->click();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_TRUE(idleAndInFront());

    // Exit asks too, and a save that fails again keeps the window open.
    env.messages.answerNext(MsgAnswer::Yes);
    env.fileDialogs.chooseNext(unwritable);
    action("MenuExit")->trigger();
    // The order matters: the question comes first, and the failure is reported only after Yes and
    // the choice of a file.
    EXPECT_EQ(env.messages.takeTexts(), (QStringList{kSaveQuestion, saveFailed}));
    EXPECT_EQ(shutDowns, 0);
    EXPECT_TRUE(recoveryKept());

    // Saved at last, the measurement leaves without another question.
    const QString file = env.path(QStringLiteral("run.csv"));
    env.messages.answerNext(MsgAnswer::Yes);
    env.fileDialogs.chooseNext(file);
    action("MenuExit")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_EQ(shutDowns, 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(recoveryKept());
}

TEST_F(FileJourneyTest, MeasurementOverMidnightIsDatedByItsFirstSample)
{
    env.clock.set(QDateTime(QDate(2025, 5, 17), QTime(23, 59, 58)));
    // The clock moves only when a sample completes, so the three samples fall at 23:59:58,
    // 23:59:59 and 00:00:00 of the next day. Passing the window as context ends the connection
    // with it.
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, window.get(),
                     [this] { env.clock.advanceSeconds(1); });
    measure(3);
    const RecoveryFile::ReadResult recovered = RecoveryFile(recoveryPath()).read();
    ASSERT_EQ(recovered.status, RecoveryFile::Status::Recovered);
    EXPECT_EQ(recovered.measurement->header.dateText, QStringLiteral("2025/05/17"));

    // Saved the next morning.
    env.clock.set(QDateTime(QDate(2025, 5, 18), QTime(8, 0, 0)));
    const QString file = env.path(QStringLiteral("night.csv"));
    env.fileDialogs.chooseNext(file);
    ASSERT_TRUE(window->SaveCommand());
    // The clock now reads 18 May, so a date taken at saving time instead of from the measurement
    // would fail here.
    EXPECT_EQ(linesOf(file).value(1), QByteArray("Date,2025/05/17\r"));

    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.pending(), 0);
    const double firstSample = ToDayNumber(QDateTime(QDate(2025, 5, 17), QTime(23, 59, 58)));
    EXPECT_NEAR(env.state.FirstSampleTime, firstSample, kSecond / 10);
    const Chart& chart = window->chart();
    ASSERT_EQ(chart.pointCount(LiveView::kMassSeries), 3);
    // Rows of a data file carry only a time of day, so a reader that did not carry the date over
    // midnight would place this point almost a day before the first one.
    EXPECT_NEAR(chart.point(LiveView::kMassSeries, 2).x(), firstSample + 2 * kSecond, kSecond / 10)
        << "the third sample is on the next day";
}

TEST_F(FileJourneyTest, MeasurementStoppedBeforeItsFirstSampleIsSavedAndOpensAgain)
{
    env.state.MeasureNumber = 5;
    window->measurement().start();
    // Stopping directly after the start, without running the event loop in between, leaves the
    // table empty; only the wait below lets the measurement reach Idle.
    window->measurement().stop();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
    ASSERT_EQ(env.state.Table.DataCount, 0);
    // DataPresent is 1 even with no samples, so the flag means that a measurement exists, not that
    // the table has rows.
    ASSERT_EQ(env.state.DataPresent, 1);

    const QString file = env.path(QStringLiteral("empty.csv"));
    env.fileDialogs.chooseNext(file);
    EXPECT_TRUE(window->SaveCommand());
    EXPECT_EQ(env.messages.pending(), 0);
    const QList<QByteArray> lines = linesOf(file);
    // Four header lines, the column titles and the empty piece after the last line end make six.
    // The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], QByteArray("Date,2025/05/17\r")) << "the day it was started";
    EXPECT_EQ(lines[2], QByteArray("Data,0\r"));
    // Without a sample the K-factor field stays empty, and the file must still open.
    EXPECT_EQ(lines[3], QByteArray("K Factor,\r"));

    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(env.state.Table.DataCount, 0);
    EXPECT_EQ(env.state.DataPresent, 1);
}

// An opened file replaces the measurement on screen only once the measurement is saved or let go;
// saved again it keeps its own date and K-factor, and it never stands for the live measurement's
// recovery file.
TEST_F(FileJourneyTest, OpenedFileKeepsItsOwnDateAndLeavesTheMeasurementAlone)
{
    const QString other = env.path(QStringLiteral("other.csv"));
    test::WriteAll(other, kOtherFile);
    measure(2);
    countShutDowns();

    env.messages.dismissNext();
    action("Open")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_TRUE(env.fileDialogs.requests().isEmpty()) << "Escape cancels the Open";
    EXPECT_EQ(env.state.Table.DataCount, 2);

    const QString measured = env.path(QStringLiteral("measured.csv"));
    env.messages.answerNext(MsgAnswer::Yes);
    // The choices are used in order: the first goes to the save dialog that follows Yes, the
    // second to the open dialog.
    env.fileDialogs.chooseNext(measured);
    env.fileDialogs.chooseNext(other);
    action("Open")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_FALSE(recoveryKept()) << "the measurement is in measured.csv";
    EXPECT_EQ(env.state.Table.DataCount, 2);
    // The measurement and the opened file both have two samples, so the count cannot tell them
    // apart; the date can.
    EXPECT_EQ(env.state.LoadedDataDate, QStringLiteral("2019/05/10"));
    EXPECT_EQ(env.state.DataPresent, 1) << "the opened file can be saved and printed";
    EXPECT_EQ(env.state.DataSaved, 1) << "it is on disk already";

    const QString copy = env.path(QStringLiteral("copy.csv"));
    env.fileDialogs.chooseNext(copy);
    action("MenuSave")->trigger();
    // Comparing all bytes covers the date and the K-factor 0.0015, which must not be replaced by
    // the clock's date or the instrument's 0.0012.
    EXPECT_EQ(test::ReadAll(copy), kOtherFile);

    // The next measurement starts without a question and is dated by its own first sample.
    env.clock.set(QDateTime(QDate(2025, 5, 20), QTime(9, 0, 0)));
    measure(2);
    EXPECT_TRUE(recoveryKept());
    const QString next = env.path(QStringLiteral("next.csv"));
    env.fileDialogs.chooseNext(next);
    action("MenuSave")->trigger();
    EXPECT_EQ(linesOf(next).value(1), QByteArray("Date,2025/05/20\r"));
    EXPECT_EQ(linesOf(next).value(3), QByteArray("K Factor,0.0012\r"));

    window->close();
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(shutDowns, 1);
}

// A start that fails must not put its own date or K-factor on the opened file; a single changed
// header line would break the byte comparison at the end.
TEST_F(FileJourneyTest, MeasurementThatCannotStartLeavesTheOpenedFileItsOwnLines)
{
    const QString other = env.path(QStringLiteral("other.csv"));
    test::WriteAll(other, kOtherFile);
    env.fileDialogs.chooseNext(other);
    action("Open")->trigger();
    ASSERT_EQ(env.messages.pending(), 0);

    const test::InstrumentPort unplugged(env.state, env.path(QStringLiteral("no-such-device")), 9);
    button("Command1")->click();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
    EXPECT_FALSE(env.messages.takeTexts().isEmpty()) << "the port is reported";

    const QString copy = env.path(QStringLiteral("copy.csv"));
    env.fileDialogs.chooseNext(copy);
    action("MenuSave")->trigger();
    EXPECT_EQ(test::ReadAll(copy), kOtherFile);
}

TEST_F(FileJourneyTest, PrintIsOfferedWhileTheChartHoldsSomethingToPrint)
{
    QAction* print = action("Print");
    EXPECT_FALSE(print->isEnabled()) << "nothing measured or opened yet";
    measure(2);
    EXPECT_TRUE(print->isEnabled());

    env.messages.answerNext(MsgAnswer::No);
    action("MenuGraphSetting")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    EXPECT_FALSE(print->isEnabled()) << "the data were let go";
    // Closes the window that the graph setting command opened, so that the following commands run
    // with the main window in front again.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("tarvelo::TarveloDialog") && top->isVisible()) top->close();

    const QString other = env.path(QStringLiteral("other.csv"));
    test::WriteAll(other, kOtherFile);
    env.fileDialogs.chooseNext(other);
    action("Open")->trigger();
    EXPECT_TRUE(print->isEnabled()) << "an opened file prints like a measurement";

    const QString damaged = env.path(QStringLiteral("damaged.csv"));
    test::WriteAll(damaged, QByteArray(kOtherFile).replace("10:00:01,4,0.1,0.2,0.2,7", "10:00:01,4,0.1,0.2,0.2,x"));
    env.fileDialogs.chooseNext(damaged);
    action("Open")->trigger();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{test::FileFailureText(QStringLiteral("Data File can not load."),
                                                                          damaged, "line 7 is damaged.")});
    EXPECT_FALSE(print->isEnabled()) << "half a file is neither printed nor saved";
    action("MenuSave")->trigger();
    // The requests are the opening of other.csv and of damaged.csv; a third would mean that Save
    // had been offered.
    EXPECT_EQ(env.fileDialogs.requests().size(), 2) << "no save dialog after the two open dialogs";
}

// Save writes the user's short date; the file opens again on that system, whatever its date and
// time layout.
class LocaleRoundTripTest : public FileJourneyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocaleRoundTripTest, SavedFileOpensAgain)
{
    const QLocale locale(QString::fromLatin1(GetParam()));
    // Set before measuring, so that the measurement, the saved date line and the reading back all
    // use the same layout.
    env.locale.setSettings(RegionalSettingsFor(locale));
    // A one-digit month, day and hour, which some layouts write without a leading zero.
    env.clock.set(QDateTime(QDate(2026, 1, 8), QTime(9, 5, 7)));
    measure(3);
    const QString file = env.path(QStringLiteral("round-trip.csv"));
    env.fileDialogs.chooseNext(file);
    ASSERT_TRUE(window->SaveCommand());
    // Trimming removes the carriage return that linesOf leaves.
    const QString dateLine = QString::fromLocal8Bit(linesOf(file).value(1)).trimmed();
    EXPECT_EQ(dateLine, QStringLiteral("Date,") + env.locale.formatShortDate(QDate(2026, 1, 8)));

    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.takeTexts(), QStringList()) << dateLine.toStdString();
    EXPECT_EQ(env.state.DataPresent, 1);
    // Catches a date read in the wrong order: 8 January taken as 1 August would be 205 days off,
    // although the file would open without a message.
    EXPECT_NEAR(env.state.FirstSampleTime, ToDayNumber(QDateTime(QDate(2026, 1, 8), QTime(9, 5, 7))), kSecond / 10);
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 3);
}

INSTANTIATE_TEST_SUITE_P(Systems, LocaleRoundTripTest, ::testing::Values("en_US", "de_DE", "ja_JP", "zh_CN", "fi_FI"));

}  // namespace
}  // namespace tarvelo
