/*
 * Follows the recovery file through a live measurement: each sample is on disk when it is
 * announced, the file outlives the end of the run, and it goes once the data are saved or given
 * up. Most tests run a short measurement through the main window with scripted answers, then read
 * the file back with a separate RecoveryFile. Other tests destroy the window to imitate a crash,
 * make a new one on the same state and check that the old data are not replaced unasked. The last
 * group breaks the writing of the file and checks that the measurement still finishes, with one
 * message.
 */
#include "FrmMenuFixture.h"

#include "session/RecoveryOffer.h"
#include "files/DataSaveLoad.h"
#include "measure/RecoveryFile.h"
#include "support/DataFileTexts.h"
#include "support/CapturedLog.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <functional>
#include <optional>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

// This question concerns the data in the main window's table. kOffer and kStartQuestion concern a
// file left by an earlier run, and the tests tell the situations apart by these texts.
const QString kSaveQuestion = QStringLiteral("Data is not saved. Do you save?");
const QString& kSaveFailed = test::kSaveFailedText;
const QString kOffer = QStringLiteral("The previous measurement was not saved. Do you save it now?");
const QString kNotProtected = QStringLiteral(
    "The measurement goes on, but it is not protected against a crash: its data cannot be kept on disk while it runs. "
    "Save the data when it has ended.");
const QString kStartQuestion = QStringLiteral(
    "The previous measurement, left by an unexpected end of the program, is still not saved, and a new measurement "
    "would replace it. Do you save it now?\r\n\r\nYes: save it, then start. No: delete it, then start. Cancel: "
    "keep it and do not start.");

// The helpers are public because the case tables below drive the fixture from lambdas, which are
// not members of it. The path is built from the state at each call, so it follows a test that
// moves the application folder.
class RecoveryTest : public test::FrmMenuFixture {
public:
    void answer(MsgAnswer a) { env.messages.answerNext(a); }
    void choose(std::optional<QString> path) { env.fileDialogs.chooseNext(std::move(path)); }
    QString file(const char* name) const { return env.path(QLatin1String(name)); }
    void waitIdle()
    {
        // A failed ASSERT leaves this helper only. The calling test goes on, and its later checks
        // then run against a measurement that may not have ended.
        ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
    }
    QPushButton* command(const char* name) const { return child<QPushButton>(name); }

    QString recoveryPath() const { return RecoveryFile::PathIn(env.state.AppPath); }

    // Samples in the recovery file; nullopt when there is none.
    std::optional<qint32> samplesOnDisk() const
    {
        // Reading goes through a new RecoveryFile, not the measurement's own, so the count is what
        // is really on disk. A file that exists but is not fully readable fails the test here, and
        // the count of its readable part, or 0, is still returned.
        const RecoveryFile::ReadResult read = RecoveryFile(recoveryPath()).read();
        if (read.status == RecoveryFile::Status::Missing) return std::nullopt;
        EXPECT_EQ(read.status, RecoveryFile::Status::Recovered);
        return read.measurement ? read.measurement->table.DataCount : 0;
    }

    // A measurement of six samples whose recovery file stops taking them: true when it ran to its
    // end, the user was told once with told, and the log said why once.
    bool measureUnprotected(const QString& told, const std::function<void(qint32)>& onSample = {})
    {
        // The capture has to exist before the measurement starts, or a warning written at the
        // opening of the file would be missed.
        const test::CapturedLog warnings("tarvelo.recovery");
        QMetaObject::Connection watch;
        // The lambda refers to the onSample parameter, so the connection is cut before this
        // function returns. With no onSample, watch stays empty and disconnecting it does nothing.
        if (onSample)
            watch = QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted,
                                     [&](const Sample& sample) { onSample(sample.number); });
        measure(6);
        QObject::disconnect(watch);
        // The message comes once the cycle has gone on.
        WaitFor([this] { return env.messages.pending() > 0; }, 2000);
        const QStringList shown = env.messages.takeTexts();
        EXPECT_EQ(shown, QStringList{told});
        EXPECT_EQ(warnings.texts().size(), 1) << warnings.texts().join(u'\n').toStdString();
        EXPECT_EQ(env.state.DataPresent, 1);
        // The result sums up the checks for the caller, which may be a wrapper such as
        // RunWithFileSizeLimit that passes on a bool. The sample count is tested here alone: all
        // six must be in the table although the file took fewer.
        return shown == QStringList{told} && warnings.texts().size() == 1 && env.state.Table.DataCount == 6;
    }

    void closeDialogs()
    {
        // Some of the commands can leave a dialog open. It is recognised by its class name, since
        // the kinds of dialog differ from command to command.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("tarvelo::TarveloDialog") && top->isVisible()) top->close();
    }
};

TEST_F(RecoveryTest, EverySampleIsOnDiskOnceItIsInTheTableAndStaysAfterTheEnd)
{
    std::vector<std::optional<qint32>> seen;
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, [&](const Sample& sample) {
        const qint32 i = sample.number;
        // The file is read in the middle of the run, from within the signal. The sample must
        // therefore have reached the disk before sampleCompleted is emitted, not merely by the end
        // of the measurement.
        const RecoveryFile::ReadResult read = RecoveryFile(recoveryPath()).read();
        seen.push_back(read.measurement ? std::optional(read.measurement->table.DataCount) : std::nullopt);
        if (read.measurement) {
            // Sample numbers start at 1 and serve directly as indexes, so sample 3 is compared at
            // index 3 of both tables.
            EXPECT_EQ(read.measurement->table.MassTWAData[static_cast<std::size_t>(i)],
                      env.state.Table.MassTWAData[static_cast<std::size_t>(i)]);
        }
        // The test clock does not move with the samples, so it is moved on by a second for each
        // one. Otherwise equal times could hide a mix-up between samples.
        env.clock.advanceSeconds(1);
    });
    measure(4);
    // The counts must grow by one at each signal. A file written in batches would give a different
    // row, such as 0, 0, 0, 4.
    EXPECT_EQ(seen, (std::vector<std::optional<qint32>>{1, 2, 3, 4}));

    const RecoveryFile::ReadResult read = RecoveryFile(recoveryPath()).read();
    // The status is asserted first because the measurement is dereferenced below and is absent
    // when nothing could be read.
    ASSERT_EQ(read.status, RecoveryFile::Status::Recovered);
    const RecoveredMeasurement& recovered = *read.measurement;
    EXPECT_EQ(recovered.header.dateText, QStringLiteral("2025/05/17"));
    EXPECT_EQ(recovered.header.kFactorText, QStringLiteral("1.2"));
    // The start time is the one at which the clock stood before the first sample, as the clock is
    // moved on only in the signal handler above.
    EXPECT_EQ(recovered.header.started, QDateTime(QDate(2025, 5, 17), QTime(13, 45, 7)));
    const MeasurementTable& table = env.state.Table;
    // Index 0 holds no sample, so the loop runs from 1 to 4. The values are compared exactly,
    // which requires the file's number form to give back the same doubles.
    for (std::size_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recovered.table.TimeData[k], table.TimeData[k]);
        EXPECT_EQ(recovered.table.MassCData[k], table.MassCData[k]);
        EXPECT_EQ(recovered.table.MassSTELData[k], table.MassSTELData[k]);
        EXPECT_EQ(recovered.table.RelativeIntegratedData[k], table.RelativeIntegratedData[k]);
        EXPECT_EQ(recovered.table.MassIntegratedData[k], table.MassIntegratedData[k]);
    }
}

// What happens to the file of a finished, unsaved measurement of three samples.
struct LifecycleCase {
    // The command queues its own answers before it triggers anything, because the boxes and
    // dialogs are answered while the click or menu call is still running.
    const char* name;
    std::function<void(RecoveryTest&)> command;
    QStringList messages;               // %dir: the test's folder
    std::optional<qint32> samplesLeft;  // nullopt: the file is gone
};

void PrintTo(const LifecycleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveryLifecycleTest : public RecoveryTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(RecoveryLifecycleTest, StaysUntilTheDataAreSavedOrLetGo)
{
    const LifecycleCase& c = GetParam();
    measure(3);
    // Without this check, a case that expects the file to be gone could pass with a file that was
    // never written.
    ASSERT_EQ(samplesOnDisk(), 3);
    c.command(*this);
    QStringList expected;
    for (const QString& text : c.messages) expected << QString(text).replace(QStringLiteral("%dir"), env.dir.path());
    EXPECT_EQ(env.messages.takeTexts(), expected);
    EXPECT_EQ(samplesOnDisk(), c.samplesLeft);
    closeDialogs();
}

// The cases follow one rule: the file goes when the data are saved or the user answers No, and
// stays with its three samples when the save fails or is cancelled. The new measurement takes two
// samples instead of three, so a count of 2 proves that its file replaced the old one. Where Yes
// is answered and no path is queued, the save dialog counts as cancelled.
INSTANTIATE_TEST_SUITE_P(
    Commands, RecoveryLifecycleTest,
    ::testing::Values(LifecycleCase{"SaveWritesTheFile",
                                    [](RecoveryTest& t) {
                                        t.choose(t.file("saved.csv"));
                                        t.window->SaveCommand();
                                    },
                                    {},
                                    std::nullopt},
                      LifecycleCase{"SaveCancelled",
                                    [](RecoveryTest& t) {
                                        t.choose(std::nullopt);
                                        t.window->SaveCommand();
                                    },
                                    {},
                                    3},
                      LifecycleCase{"SaveFails",
                                    [](RecoveryTest& t) {
                                        t.choose(t.file("gone/saved.csv"));
                                        t.window->SaveCommand();
                                    },
                                    {kSaveFailed + QStringLiteral("\n%dir/gone/saved.csv: No such file or directory")},
                                    3},
                      LifecycleCase{"StartYesSaves",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::Yes);
                                        t.choose(t.file("saved.csv"));
                                        t.command("Command1")->click();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      // The data are let go with the answer, even when the new measurement brings no sample.
                      LifecycleCase{"StartNoThenStoppedAtOnce",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::No);
                                        t.command("Command1")->click();
                                        // The same button starts and stops. This second click
                                        // comes before the event loop has run again, so the
                                        // measurement ends without a sample.
                                        t.command("Command1")->click();
                                        t.waitIdle();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      LifecycleCase{"StartNoThenTheNewMeasurementTakesItsPlace",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::No);
                                        t.env.state.MeasureNumber = 2;
                                        t.command("Command1")->click();
                                        t.waitIdle();
                                    },
                                    {kSaveQuestion},
                                    2},
                      LifecycleCase{"OpenNo",
                                    [](RecoveryTest& t) {
                                        // No path is queued, so no data file is opened. The
                                        // recovery file is gone all the same, since the answer No
                                        // has already given up the data.
                                        t.answer(MsgAnswer::No);
                                        t.window->OpenCommand();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      LifecycleCase{"OpenYesButTheSaveIsCancelled",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::Yes);
                                        t.window->OpenCommand();
                                    },
                                    {kSaveQuestion},
                                    3},
                      LifecycleCase{"GraphSettingsNo",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::No);
                                        t.action("MenuGraphSetting")->trigger();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      LifecycleCase{"DataTransferNo",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::No);
                                        t.command("Command3")->click();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      LifecycleCase{"ShutdownNo",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::No);
                                        t.window->close();
                                    },
                                    {kSaveQuestion},
                                    std::nullopt},
                      LifecycleCase{"ShutdownYesButTheSaveIsCancelled",
                                    [](RecoveryTest& t) {
                                        t.answer(MsgAnswer::Yes);
                                        t.window->close();
                                    },
                                    {kSaveQuestion},
                                    3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, AMeasurementDroppedAtShutdownIsOfferedAtTheNextStart)
{
    // The number is far above the three samples waited for, so the measurement is still running
    // when the window is closed.
    env.state.MeasureNumber = 1000;
    command("Command1")->click();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().counters().CompletedSamples >= 3; }));
    window->close();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }));
    // The count is taken after the measurement has become idle, as further samples may be
    // completed between the wait above and the stop. It can therefore be more than 3.
    const qint32 taken = window->measurement().counters().CompletedSamples;
    // The table is copied while the window still exists, so the reference file below does not
    // depend on what destroying the window does to the state.
    const MeasurementTable table = env.state.Table;
    window.reset();
    EXPECT_EQ(env.messages.pending(), 0) << "nothing was asked: the measurement was still running";
    ASSERT_EQ(samplesOnDisk(), taken);

    // The next start, as start-up runs it once the main window is shown.
    test::TestEnvironment next;
    // The second environment has its own state and folder. Pointing its application folder at the
    // first one lets it find the file left there, as a restarted program would.
    next.state.AppPath = env.state.AppPath;
    next.state.DefaultFolder = env.dir.path();
    const QString saved = env.path(QStringLiteral("recovered.csv"));
    next.messages.answerNext(MsgAnswer::Yes);
    next.fileDialogs.chooseNext(saved);
    OfferRecoveredMeasurement(next.state, next.platform);
    EXPECT_EQ(next.messages.takeTexts(), QStringList{kOffer});
    EXPECT_EQ(samplesOnDisk(), std::nullopt);

    // The file is the one the Save command would have written on the day of the measurement.
    ApplicationState expected = env.state;
    // The reference is written by the ordinary save function from the table in memory, with the
    // date and K-factor of the measurement. Comparing the bytes shows that the way through the
    // recovery file loses nothing.
    expected.Table = table;
    const QString reference = env.path(QStringLiteral("reference.csv"));
    ASSERT_TRUE(SaveDataFile(expected, env.platform, reference, QStringLiteral("2025/05/17"), QStringLiteral("1.2"),
                             taken, SevenColumnLayout));
    EXPECT_EQ(test::ReadAll(saved), test::ReadAll(reference));
}

// The program was killed after a debug measurement of three samples; at the next start Escape
// left the offer open. What Measure Start does then.
struct UnsettledCase {
    // When savedFirst is true, started is true too: the save comes before the new measurement.
    // When started is false, the old file must be unchanged.
    const char* name;
    // The second answer is needed when the save fails, because the error box that follows has to
    // be acknowledged with Ok.
    std::vector<MsgAnswer> answers;     // at the question, then at a second one if any
    std::optional<const char*> chosen;  // the file named in the save dialog, nullopt for none
    bool started;
    bool savedFirst;  // the killed measurement's data file was written
};

void PrintTo(const UnsettledCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveryUnsettledTest : public RecoveryTest, public ::testing::WithParamInterface<UnsettledCase> {
protected:
    // The killed measurement's samples, as the recovery file holds them.
    QByteArray killAfterAMeasurementAndEscapeTheOffer()
    {
        measure(3);
        // The bytes are kept, not just the sample count, so that the caller can show later that
        // the file was not touched at all.
        const QByteArray left = test::ReadAll(recoveryPath());
        window.reset();  // killed: nothing of the shutdown ran
        window = std::make_unique<FrmMenu>(env.state, env.platform);
        window->show();
        // These settings are made for the new window's first run. Two samples instead of three let
        // the count on disk tell the new measurement from the killed one. The time base is set on
        // the measurement object itself, so it can only be set once the new window exists.
        env.state.ProgMode = kFalse;
        env.state.MeasureNumber = 2;
        window->measurement().setTimeBaseForTesting(10);
        answer(MsgAnswer::Cancel);
        // Escape must leave the file and report Kept. This is the condition under which Measure
        // Start has to ask again.
        EXPECT_EQ(OfferRecoveredMeasurement(env.state, env.platform), RecoveryOutcome::Kept);
        EXPECT_EQ(env.messages.takeTexts(), QStringList{kOffer});
        return left;
    }
};

TEST_P(RecoveryUnsettledTest, MeasureStartAsksBeforeTheNewMeasurementReplacesIt)
{
    const UnsettledCase& c = GetParam();
    const QByteArray killed = killAfterAMeasurementAndEscapeTheOffer();
    ASSERT_EQ(RecoveryFile(recoveryPath()).read().measurement->table.DataCount, 3);
    for (MsgAnswer a : c.answers) answer(a);
    // The save dialog opens only after Yes. The other answers never reach it, so no choice is
    // queued for them.
    if (c.answers.front() == MsgAnswer::Yes) choose(c.chosen ? std::optional(file(*c.chosen)) : std::nullopt);

    command("Command1")->click();
    // The boxes are collected right after the click, with no wait, because the question must be
    // settled before the measurement starts.
    const QList<MessageRequest> asked = env.messages.take();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.front().text, kStartQuestion);
    EXPECT_EQ(asked.front().buttons, MsgButtons::YesNoCancel);
    if (c.started) waitIdle();
    // The window was made anew, so its counter began at zero and counts samples of the new
    // measurement alone.
    EXPECT_EQ(window->measurement().counters().CompletedSamples > 0, c.started);
    // In the failing case the name is gone/killed.csv, in a folder that does not exist, so nothing
    // may appear under the plain name.
    EXPECT_EQ(QFile::exists(file("killed.csv")), c.savedFirst);
    if (c.savedFirst) {
        // The line ends on both sides make the match exact: a count of 30 would not pass for 3.
        EXPECT_TRUE(test::ReadAll(file("killed.csv")).contains("\r\nData,3\r\n"));
    }
    // Either the killed measurement is still there, whole, or it was saved or deleted on purpose
    // and the new one took its place.
    if (c.started) {
        EXPECT_EQ(samplesOnDisk(), 2);
    } else {
        EXPECT_EQ(test::ReadAll(recoveryPath()), killed);
    }
    // The pending flag falls once the old file is saved or deleted, and stays set after each
    // answer that prevents the start.
    EXPECT_EQ(env.state.RecoveryPending, !c.started);
}

// In YesButTheSaveFails, Yes answers the question, the write to gone/killed.csv fails, and Ok
// closes the error. The start is then given up and the three samples stay on disk. Cancelling the
// save dialog ends the same way, without the second box.
INSTANTIATE_TEST_SUITE_P(
    Answers, RecoveryUnsettledTest,
    ::testing::Values(UnsettledCase{"YesSavesItThenStarts", {MsgAnswer::Yes}, "killed.csv", true, true},
                      UnsettledCase{"YesButTheDialogIsCancelled", {MsgAnswer::Yes}, std::nullopt, false, false},
                      UnsettledCase{
                          "YesButTheSaveFails", {MsgAnswer::Yes, MsgAnswer::Ok}, "gone/killed.csv", false, false},
                      UnsettledCase{"NoDeletesItThenStarts", {MsgAnswer::No}, std::nullopt, true, false},
                      UnsettledCase{"CancelKeepsItAndDoesNotStart", {MsgAnswer::Cancel}, std::nullopt, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, AnUnsettledMeasurementIsNotTheTablesToLetGo)
{
    // Escape at the offer, then a table that is not a live measurement's (an opened data file
    // stands in for a readout) let go at the save question: the killed measurement stays.
    test::WriteAll(recoveryPath(),
                   "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\n"
                   "Start,2025-05-16T23:59:58\r\n23:59:59,3,0.3,0.3,0.3,3,0.3\r\n");
    answer(MsgAnswer::Cancel);
    OfferRecoveredMeasurement(env.state, env.platform);
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kOffer});
    // Setting the two flags by hand is enough to make the window ask its save question, with no
    // measurement of its own having run.
    env.state.DataPresent = 1;
    env.state.DataSaved = 0;
    answer(MsgAnswer::No);
    window->OpenCommand();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kSaveQuestion});
    // The No given above applied to the table. The file belongs to another measurement, so its one
    // sample must still be there.
    EXPECT_EQ(samplesOnDisk(), 1);
}

TEST_F(RecoveryTest, AMeasurementStartedPastTheQuestionLeavesTheUnsettledOneAlone)
{
    const QByteArray killed =
        "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\n"
        "Start,2025-05-16T23:59:58\r\n23:59:59,3,0.3,0.3,0.3,3,0.3\r\n";
    test::WriteAll(recoveryPath(), killed);
    // The flag is set directly, in place of an offer left open with Escape. It marks the file on
    // disk as one that still waits for a decision.
    env.state.RecoveryPending = true;
    window->measurement().setStartGate({});  // a start that does not ask, as no start of ours does
    const test::CapturedLog warnings("tarvelo.recovery");
    measure(2);
    ASSERT_TRUE(WaitFor([this] { return env.messages.pending() > 0; }, 2000));
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kNotProtected});
    // The new measurement runs to its end without a recovery file of its own. Taking the path
    // would have destroyed the old data, so the user gets the warning that the run is not
    // protected.
    EXPECT_EQ(test::ReadAll(recoveryPath()), killed);
}

TEST_F(RecoveryTest, AStartItsOwnChecksRefuseAsksNothingAboutIt)
{
    const QByteArray killed =
        "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\n"
        "Start,2025-05-16T23:59:58\r\n23:59:59,3,0.3,0.3,0.3,3,0.3\r\n";
    test::WriteAll(recoveryPath(), killed);
    env.state.RecoveryPending = true;
    // 0 lies below the lower limit of 0.001, so the start is refused by the range check. The list
    // of texts below holds that one message, which shows that the range is checked before the
    // question about the old file. Otherwise a user could delete data for a measurement that
    // cannot start.
    env.state.TWA_Alarm = 0;
    command("Command1")->click();
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{QStringLiteral("It is over the setting range. Redo setup.(0.001-10)")});
    EXPECT_EQ(test::ReadAll(recoveryPath()), killed);
    EXPECT_TRUE(env.state.RecoveryPending);
}

TEST_F(RecoveryTest, TheStartQuestionIsAskedInTheUsersLanguage)
{
    test::WriteAll(recoveryPath(),
                   "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\n"
                   "Start,2025-05-16T23:59:58\r\n23:59:59,3,0.3,0.3,0.3,3,0.3\r\n");
    env.state.RecoveryPending = true;
    env.state.SystemLanguageName = QStringLiteral("Japanese");
    // Cancel keeps the measurement from starting, so no run has to be waited for and the state can
    // be checked at once.
    answer(MsgAnswer::Cancel);
    command("Command1")->click();
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{QString::fromUtf8(
                  "前回、プログラムの異常終了で残った計測データがまだ保存されていません。新しい計測を始めると、この"
                  "データは置き換えられます。今保存しますか。\r\n\r\nはい：保存してから開始します。いいえ：削除して"
                  "から開始します。キャンセル：データを残し、開始しません。")});
    EXPECT_EQ(window->measurement().state(), State::Idle);
}

// The ways the recovery file stops taking samples. The measurement goes on to its end; the user is
// told once, in their language, and the log says why.
struct UnprotectedCase {
    // prepare runs before the measurement and may make the file impossible from the outset.
    // onSample runs at each completed sample and can break it midway; by default it does nothing.
    const char* name;
    std::function<void(RecoveryTest&)> prepare;
    std::function<void(RecoveryTest&, qint32 sample)> onSample = [](RecoveryTest&, qint32) {};
};

void PrintTo(const UnprotectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveryUnprotectedTest : public RecoveryTest, public ::testing::WithParamInterface<UnprotectedCase> {};

TEST_P(RecoveryUnprotectedTest, TheUserIsToldOnceAndTheMeasurementGoesOn)
{
    const UnprotectedCase& c = GetParam();
    // The ASSERT in a prepare function leaves only that lambda. This wrapper turns its failure
    // into the end of the test, so no measurement runs on a half-prepared folder.
    ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
    // The sample handler gets the fixture along with the number, so a case can reach the folder of
    // the test that is running.
    EXPECT_TRUE(measureUnprotected(kNotProtected, [&](qint32 i) { c.onSample(*this, i); }));
}

// The first two cases fail from the start: the folder is missing, or a folder occupies the file's
// own path. In the third the folder exists at first and is removed at sample 2 of 6, so the run
// loses its protection midway with four samples still to come.
INSTANTIATE_TEST_SUITE_P(Failures, RecoveryUnprotectedTest,
                         ::testing::Values(UnprotectedCase{"NoApplicationFolder",
                                                           [](RecoveryTest& t) {
                                                               t.env.state.AppPath = t.env.path(QStringLiteral("gone"));
                                                           }},
                                           UnprotectedCase{
                                               "PathTakenByAFolder",
                                               [](RecoveryTest& t) { ASSERT_TRUE(QDir().mkdir(t.recoveryPath())); }},
                                           UnprotectedCase{"FolderDeletedDuringTheRun",
                                                           [](RecoveryTest& t) {
                                                               t.env.state.AppPath = t.env.path(QStringLiteral("app"));
                                                               ASSERT_TRUE(QDir().mkdir(t.env.state.AppPath));
                                                           },
                                                           [](RecoveryTest& t, qint32 sample) {
                                                               if (sample == 2)
                                                                   QDir(t.env.state.AppPath).removeRecursively();
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A header in the form used above takes 25 + 17 + 14 + 27 = 83 bytes, or 87 when the start time
// carries milliseconds. Of the 250 allowed, some 160 are left for samples, so the file opens
// normally and the failure comes from a later write.
TEST_F(RecoveryTest, ADiskThatFillsUpDuringTheRunIsToldOnce)
{
    // Room for the header and a sample or two only.
    EXPECT_TRUE(test::RunWithFileSizeLimit(250, [this] { return measureUnprotected(kNotProtected); }));
}

TEST_F(RecoveryTest, TheUserIsToldInTheirLanguage)
{
    env.state.SystemLanguageName = QStringLiteral("Japanese");
    // The missing folder makes the file fail at the start, the simplest way to bring up the
    // message whose wording is checked here.
    env.state.AppPath = env.path(QStringLiteral("gone"));
    EXPECT_TRUE(
        measureUnprotected(QString::fromUtf8("計測は続きますが、計測中のデータをディスクに書き込めないため、"
                                             "異常終了からは保護されていません。計測の終了後にデータを保存して"
                                             "ください。")));
}

}  // namespace
}  // namespace tarvelo
