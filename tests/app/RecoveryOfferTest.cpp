/*
 * Checks what happens at start-up to a recovery file left by an earlier measurement: it is offered
 * for saving, kept, deleted or set aside as damaged. The parameterized test writes a file, scripts
 * the answers to the message box and the save dialog, calls OfferRecoveredMeasurement, and then
 * compares the texts shown and the files left on disk. Separate tests cover a second damaged file,
 * the language of the question, and the real StartUp, where the offer comes once the event loop
 * runs. Scripted answers must be queued before the call that asks for them.
 */
#include "session/RecoveryOffer.h"

#include "FrmMenuFixture.h"
#include "app/FrmMenu.h"
#include "app/StartUp.h"
#include "measure/RecoveryFile.h"
#include "support/DataFileTexts.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace tarvelo {
namespace {

// Start-up options with only the lock file of the single-copy check given.
StartUpOptions LockAt(const QString& path)
{
    StartUpOptions options;
    options.lockPath = path;
    return options;
}

const QString kOffer = QStringLiteral("The previous measurement was not saved. Do you save it now?");
// %1 stands for the path the damaged file is kept under.
const QString kDamaged =
    QStringLiteral("The data of the previous measurement are damaged and cannot be read back. The file is kept as %1.");
const QString kPartOffer = QStringLiteral(
    "The previous measurement was not saved. Its file is damaged: the first 1 sample(s) can be read, the rest cannot. "
    "The whole file is kept as %1. Do you save the readable samples now?");
// %2 stands for the file chosen in the save dialog.
const QString kSaveFailedWithoutFolder =
    QStringLiteral("Data File can not create or save.\n%2: No such file or directory");

// The K-factor stands here as 1.2, while the data file made from it carries 0.0012, a thousandth
// of it. Expected texts must keep the two forms apart.
const QByteArray kHeader =
    "Tarvelo recovery file,1\r\nDate,2025/05/16\r\nK Factor,1.2\r\nStart,2025-05-16T23:59:58\r\n";
// The measurement starts at 23:59:58 and its second sample falls at 0:00:00, so the two samples
// lie on both sides of midnight under the one date of the header.
const QByteArray kTwoSamples = kHeader +
                               "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
                               "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";
// The date is the measurement's, not the day of the start-up that saves it.
const QByteArray kDataFile = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\nData,2\r\nK Factor,0.0012\r\n" +
                             test::kSevenColumnTitles +
                             "\r\n"
                             "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
                             "0:00:00,4,0.1,0.2,0.2,7,0.4\r\n";
// The first sample of kTwoSamples, and a second line of which only four fields can be read.
const QByteArray kDamagedAfterOne = kHeader +
                                    "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n"
                                    "0:00:00,4,0.1,0.2\r\n"
                                    "0:00:01,5,0.1,0.2,0.2,7,0.4\r\n";
// The count line has to follow the readable samples: Data,1 here, where the damaged file holds
// three sample lines.
const QByteArray kOneSampleFile = "Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\nData,1\r\nK Factor,0.0012\r\n" +
                                  test::kSevenColumnTitles +
                                  "\r\n"
                                  "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n";

// A measurement whose records carried no K-factor.
QByteArray WithoutKFactor(QByteArray text)
{
    // Both written forms of the factor are emptied, so one function serves recovery texts and data
    // file texts. A text holds one form or the other, and the replacement for the missing form
    // changes nothing.
    return text.replace("K Factor,1.2\r\n", "K Factor,\r\n").replace("K Factor,0.0012\r\n", "K Factor,\r\n");
}

// Answers from the test's script, noting at each box whether the recovery file is still there.
class WatchingMessages final : public MessageService {
public:
    // The script is held by reference and must outlive this object. The path is fixed here, so a
    // later change of the application folder would not be followed.
    WatchingMessages(MessageService& script, QString watched) : m_script(script), m_watched(std::move(watched)) {}
    MsgAnswer answer(const MessageRequest& request) override
    {
        // The look at the disk comes before the answer is handed back, so it shows the state while
        // the box is still open.
        fileThere.push_back(QFile::exists(m_watched));
        return m_script.answer(request);
    }
    std::vector<bool> fileThere;

private:
    MessageService& m_script;
    QString m_watched;
};

// Gives the tests a platform whose messages pass through WatchingMessages on their way to the
// script. The default folder is only named here, not created, so a test that saves into it has to
// make it first.
class RecoveryOfferTest : public ::testing::Test {
protected:
    RecoveryOfferTest() { env.state.DefaultFolder = env.path(QStringLiteral("data")); }

    QString recoveryPath() const { return RecoveryFile::PathIn(env.state.AppPath); }
    QString damagedPath() const { return recoveryPath() + QStringLiteral(".damaged"); }
    QStringList dataFiles() const { return QDir(env.state.DefaultFolder).entryList(QDir::Files); }

    // The order of these members matters: messages takes its path from env, and platform is built
    // from both, so each must be declared after what it uses.
    test::TestEnvironment env;
    WatchingMessages messages{env.messages, recoveryPath()};
    Platform platform{messages, env.fileDialogs, env.clock, env.locale};
};

// One start-up: the file found, the user's answers, and the state of the disk afterwards. The
// answer is queued even where no box is expected, and chosen counts only when the answer is Yes.
struct OfferCase {
    const char* name;
    std::optional<QByteArray> recovery;  // nullopt: no file
    MsgAnswer answer;
    std::optional<const char*> chosen;     // the file named in the save dialog, nullopt for Cancel
    QStringList messages;                  // %1: the path the damaged file is kept under; %2: the file chosen
    std::optional<QByteArray> left;        // the recovery file afterwards, nullopt when it is gone
    std::optional<QByteArray> written;     // the data file, nullopt when none is written
    std::optional<QByteArray> setAside{};  // the damaged file kept beside, nullopt when there is none
};

// GoogleTest finds this overload by its name and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveryOfferCaseTest : public RecoveryOfferTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RecoveryOfferCaseTest, SavesKeepsOrDeletesTheFileAsTheUserSays)
{
    const OfferCase& c = GetParam();
    // With the default folder made, "data/recovered.csv" can be written, while
    // "gone/recovered.csv" fails because its folder does not exist.
    ASSERT_TRUE(QDir().mkpath(env.state.DefaultFolder));
    if (c.recovery) test::WriteAll(recoveryPath(), *c.recovery);
    env.messages.answerNext(c.answer);
    // Only Yes leads to the save dialog. A null choice is queued for it too, which stands for the
    // user cancelling.
    if (c.answer == MsgAnswer::Yes)
        env.fileDialogs.chooseNext(c.chosen ? std::optional(env.path(*c.chosen)) : std::nullopt);

    OfferRecoveredMeasurement(env.state, platform);

    const QList<MessageRequest> shown = env.messages.take();
    QStringList texts;
    QStringList expected;
    for (const MessageRequest& box : shown) texts << box.text;
    // The list in the case is const, so each text is copied before its placeholders are filled in.
    // A text without a placeholder passes through unchanged.
    for (const QString& text : c.messages)
        expected << QString(text)
                        .replace(QStringLiteral("%1"), damagedPath())
                        .replace(QStringLiteral("%2"), c.chosen ? env.path(*c.chosen) : QString());
    EXPECT_EQ(texts, expected);
    if (!shown.isEmpty()) {
        // The comparison uses the case's own text, before %1 is filled in. A file without a
        // readable sample gives a plain notice with Ok; where samples can be offered the first box
        // is a Yes/No question.
        EXPECT_EQ(shown[0].buttons, c.messages[0] == kDamaged ? MsgButtons::Ok : MsgButtons::YesNo);
        EXPECT_EQ(shown[0].title, QStringLiteral("Digital Tarvelo Model VT62 Software"));
    }
    // One true is expected for each box shown. When the save fails there are two boxes, so the
    // file must still be there at the question and again at the error. Cases that set a damaged
    // file aside are left out of this check.
    if (!c.setAside) {
        EXPECT_EQ(messages.fileThere, std::vector<bool>(shown.size(), true)) << "nothing is deleted before it is seen";
    }
    // A missing file reads as an empty text here, so the contents alone could not tell an empty
    // file from none. The existence check beside each comparison settles that.
    EXPECT_EQ(test::ReadAll(recoveryPath()), c.left.value_or(QByteArray()));
    EXPECT_EQ(QFile::exists(recoveryPath()), c.left.has_value());
    EXPECT_EQ(test::ReadAll(damagedPath()), c.setAside.value_or(QByteArray()));
    EXPECT_EQ(QFile::exists(damagedPath()), c.setAside.has_value());
    EXPECT_EQ(env.state.RecoveryPending, c.left.has_value()) << "only a measurement that still waits is pending";
    if (c.written) {
        // The whole folder listing is compared, so a stray temporary file or a second data file
        // would fail the test as well.
        ASSERT_EQ(dataFiles(), QStringList{QStringLiteral("recovered.csv")});
        EXPECT_EQ(test::ReadAll(env.path(QStringLiteral("data/recovered.csv"))), *c.written);
    } else {
        EXPECT_TRUE(dataFiles().isEmpty());
    }
    // For an empty message list value(0) gives an empty string, which is not the damage notice.
    // The dialog checks thus apply to each case answered Yes that has samples to offer.
    if (c.answer == MsgAnswer::Yes && c.messages.value(0) != kDamaged) {
        ASSERT_EQ(env.fileDialogs.requests().size(), 1);
        const FileDialogRequest& request = env.fileDialogs.requests().first();
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(request.initialFolder, env.state.DefaultFolder);
        EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*|CSV FILE (*.csv)|*.CSV|"));
        EXPECT_EQ(request.selectedFilter, 2);
    }
    // The main window's table stays empty: nothing there to save, print or ask about.
    EXPECT_EQ(env.state.Table.Capacity(), -1);
    EXPECT_EQ(env.state.DataPresent, 0);
}

// The cases separate an unfinished last line from damage. "0:00:01,5,0." has no line end and is
// dropped silently, so both earlier samples are saved. "0:00:00,4,0.1,0.2" is complete but short
// of fields, so reading stops there and one sample is offered. A header followed only by an
// unfinished line holds nothing to save: no box appears and the file goes. After Escape on a
// damaged file the remaining part is written anew, which shows in the start time: 23:59:58 comes
// back as 23:59:58.000.
INSTANTIATE_TEST_SUITE_P(
    Files, RecoveryOfferCaseTest,
    ::testing::Values(
        OfferCase{"YesWritesTheDataFile",
                  kTwoSamples,
                  MsgAnswer::Yes,
                  "data/recovered.csv",
                  {kOffer},
                  std::nullopt,
                  kDataFile},
        OfferCase{"YesLeavesOutAHalfWrittenLine",
                  kTwoSamples + "0:00:01,5,0.",
                  MsgAnswer::Yes,
                  "data/recovered.csv",
                  {kOffer},
                  std::nullopt,
                  kDataFile},
        OfferCase{"YesButTheDialogIsCancelled",
                  kTwoSamples,
                  MsgAnswer::Yes,
                  std::nullopt,
                  {kOffer},
                  kTwoSamples,
                  std::nullopt},
        OfferCase{"YesButTheFileCannotBeWritten",
                  kTwoSamples,
                  MsgAnswer::Yes,
                  "gone/recovered.csv",
                  {kOffer, kSaveFailedWithoutFolder},
                  kTwoSamples,
                  std::nullopt},
        OfferCase{"YesWithoutAKFactor",
                  WithoutKFactor(kTwoSamples),
                  MsgAnswer::Yes,
                  "data/recovered.csv",
                  {kOffer},
                  std::nullopt,
                  WithoutKFactor(kDataFile)},
        OfferCase{"No", kTwoSamples, MsgAnswer::No, std::nullopt, {kOffer}, std::nullopt, std::nullopt},
        OfferCase{"EscapeOffersItAgainNextTime",
                  kTwoSamples,
                  MsgAnswer::Cancel,
                  std::nullopt,
                  {kOffer},
                  kTwoSamples,
                  std::nullopt},
        // The samples before a damaged line are offered; the whole damaged file is kept beside.
        OfferCase{"DamagedAfterTheFirstSampleYesSavesThatSample",
                  kDamagedAfterOne,
                  MsgAnswer::Yes,
                  "data/recovered.csv",
                  {kPartOffer},
                  std::nullopt,
                  kOneSampleFile,
                  kDamagedAfterOne},
        OfferCase{"DamagedAfterTheFirstSampleNo",
                  kDamagedAfterOne,
                  MsgAnswer::No,
                  std::nullopt,
                  {kPartOffer},
                  std::nullopt,
                  std::nullopt,
                  kDamagedAfterOne},
        // What waits for the next start is the readable part alone, in a clean file.
        OfferCase{"DamagedAfterTheFirstSampleEscape",
                  kDamagedAfterOne,
                  MsgAnswer::Cancel,
                  std::nullopt,
                  {kPartOffer},
                  QByteArray(kHeader).replace("23:59:58", "23:59:58.000") + "23:59:59,3,0.3,0.3,0.3,3,0.3\r\n",
                  std::nullopt,
                  kDamagedAfterOne},
        OfferCase{"DamagedFromTheFirstSample",
                  kHeader + "23:59:59,3,0.3\r\n0:00:00,4,0.1,0.2,0.2,7,0.4\r\n",
                  MsgAnswer::Ok,
                  std::nullopt,
                  {kDamaged},
                  std::nullopt,
                  std::nullopt,
                  kHeader + "23:59:59,3,0.3\r\n0:00:00,4,0.1,0.2,0.2,7,0.4\r\n"},
        OfferCase{"NotARecoveryFile",
                  QByteArray("Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\n\r\n\r\n"),
                  MsgAnswer::Ok,
                  std::nullopt,
                  {kDamaged},
                  std::nullopt,
                  std::nullopt,
                  QByteArray("Program Ver.,Tarvelo_Ver.2020\r\nDate,2025/05/16\r\n\r\n\r\n")},
        OfferCase{"NothingToSave", kHeader + "23:59:5", MsgAnswer::Ok, std::nullopt, {}, std::nullopt, std::nullopt},
        OfferCase{"NoFile", std::nullopt, MsgAnswer::Ok, std::nullopt, {}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryOfferTest, ADamagedFileNeverReplacesOneKeptBefore)
{
    const QByteArray first = kHeader + "garbage\r\n";
    const QByteArray second = kHeader + "more garbage\r\n";
    // Each round must leave the recovery path free, or the second file could not take its place.
    // The first goes to the name ending in .damaged, and the second, finding that name taken, to
    // the one ending in .damaged-2.
    for (const QByteArray& damaged : {first, second}) {
        test::WriteAll(recoveryPath(), damaged);
        env.messages.answerNext(MsgAnswer::Ok);
        // The line after the header is already unreadable, so there is no sample to offer and the
        // user gets just the notice.
        EXPECT_EQ(OfferRecoveredMeasurement(env.state, platform), RecoveryOutcome::NothingOffered);
    }
    EXPECT_EQ(env.messages.takeTexts(),
              (QStringList{kDamaged.arg(damagedPath()), kDamaged.arg(damagedPath() + QStringLiteral("-2"))}));
    EXPECT_EQ(test::ReadAll(damagedPath()), first);
    EXPECT_EQ(test::ReadAll(damagedPath() + QStringLiteral("-2")), second);
    EXPECT_FALSE(QFile::exists(recoveryPath()));
}

TEST_F(RecoveryOfferTest, AsksInTheUsersLanguage)
{
    // The file is the same as in the English cases; the language in the state alone decides the
    // wording.
    test::WriteAll(recoveryPath(), kTwoSamples);
    env.state.SystemLanguageName = QStringLiteral("Japanese");
    OfferRecoveredMeasurement(env.state, platform);
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{QString::fromUtf8("前回の計測データが保存されていません。今保存しますか。")});
}

TEST_F(RecoveryOfferTest, StartUpOffersItOnceTheMainWindowIsShown)
{
    // The variable points start-up at the test's folder, where the two files below are laid out.
    // It belongs to the whole process, so it is removed right after StartUp, ahead of the first
    // assertion that could end the test.
    qputenv("TARVELO_APP_DIR", env.dir.path().toLocal8Bit());
    test::WriteAll(env.path(QStringLiteral("Language.dat")), "Language = 1\r\n");
    test::WriteAll(env.path(QStringLiteral("Tarvelo.recovery")), kTwoSamples);
    const QTemporaryDir lockDir;
    bool mainWindowShown = false;
    class ShownCheck final : public MessageService {
    public:
        explicit ShownCheck(bool& shown) : m_shown(shown) {}
        MsgAnswer answer(const MessageRequest& request) override
        {
            // The windows are examined from inside the answer, because only at that moment can it
            // be seen whether the main window was up before the question.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<FrmMenu*>(top) && top->isVisible()) m_shown = true;
            texts << request.text;
            return MsgAnswer::No;
        }
        QStringList texts;

    private:
        bool& m_shown;
    } boxes(mainWindowShown);
    Platform startPlatform{boxes, env.fileDialogs, env.clock, env.locale};

    // The session is held in a variable to the end of the test, since the offer arrives later,
    // while WaitFor runs. It is declared after the platform and the boxes, so it is destroyed
    // before them.
    const auto session = StartUp(env.state, startPlatform, LockAt(lockDir.filePath(QStringLiteral("Tarvelo.lock"))));
    qunsetenv("TARVELO_APP_DIR");
    ASSERT_TRUE(session);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "the offer waits for the event loop";
    ASSERT_TRUE(test::WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList{kOffer});
    EXPECT_TRUE(mainWindowShown);
    EXPECT_FALSE(QFile::exists(env.path(QStringLiteral("Tarvelo.recovery"))));
}

}  // namespace
}  // namespace tarvelo
