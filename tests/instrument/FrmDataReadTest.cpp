/*
 * Drives the readout window from opening to closing and checks the frames sent, the files written,
 * the messages, the error log and the port. A test picks its instrument first, a simulator with
 * stored records or a scripted one with fixed answers, or picks none and gets the debug mode. It
 * then opens the window, which fetches the record headers, marks rows by clicking and calls send()
 * to read them into files. Faults, cancels and closes are injected while one of these two
 * exchanges runs, so handlers are connected before the window opens.
 */
#include "ReadoutFixture.h"

#include "common/Version.h"
#include "instrument/RecordGrid.h"
#include "instrument/UpDownControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Three stored records; the first with data lines of its own, so its file is known to the byte.
const QByteArray kThreeRecords =
    "0001 2025/05/17 13:45:00 3 10 1.2\n"
    "|13:45:10;0000010;000.012;1.2\n"
    "|13:45:20;0000020;000.024;1.2\n"
    "|13:45:30;0000030;000.036;1.2\n"
    "0002 2025/05/18 09:30:00 4 60 1.2\n"
    "0003 2025/05/20 23:59:30 5 2 1.2\n";

// A file is named after the start of its record, with the separators dropped: 2025/05/17 13:45:00
// gives "20250517 134500.csv".
const QString kFirstFile = QStringLiteral("20250517 134500.csv");
const QString kSecondFile = QStringLiteral("20250518 093000.csv");
const QString kThirdFile = QStringLiteral("20250520 235930.csv");

// The exact file expected for record 1 of kThreeRecords. The header's factor 1.2 is written
// divided by 1000, as 0.0012, and the last two columns are running sums: 10, 10 + 20 = 30, 30 + 30
// = 60, and likewise 0.012, 0.036, 0.072.
QByteArray FirstRecordFile()
{
    return "Program Ver.," + VersionTag().toLatin1() +
           "\r\n"
           "Date,2025/05/17\r\n"
           "Data,3\r\n"
           "K Factor,0.0012\r\n"
           "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),"
           "Relative Concentration(Integrated Value[CPM]),Mass Concentration(Integrated Value[mg/m3])\r\n"
           "13:45:10,10,0.012,10,0.012\r\n"
           "13:45:20,20,0.024,30,0.036\r\n"
           "13:45:30,30,0.036,60,0.072\r\n";
}

// Header lines as the instrument sends them.
const QByteArray kHeader1 = "0001 2025/05/17 13:45:00 00002       1.2\r\n";
const QByteArray kHeader2 = "0002 2025/05/18 09:30:00 00002       1.2\r\n";
// An acknowledgement and two data lines, which is the count 00002 that kHeader1 and kHeader2
// announce. A script that sends fewer lines than its header announces leaves the read waiting.
const QByteArray kTwoLines = "AJ\r\n13:45:10;0000010;000.012;1.2\r\n13:45:20;0000020;000.024;1.2\r\n";

const QString kLinkErrorText = QStringLiteral("RS232C ERROR.");

// The debug mode's record r starts 0.00006 of a day after record r - 1, the first at the clock's
// 13:45:07.
QString DebugFileName(int row)
{
    // One step is 0.00006 * 86400000 = 5184 ms, so row 2 starts at 13:45:12.184 and its file is
    // "20250517 134512.csv". The format has no milliseconds, so the fraction is cut off, not
    // rounded.
    const QTime start = QTime(13, 45, 7).addMSecs(std::llround((row - 1) * 0.00006 * 86400000.0));
    return QStringLiteral("20250517 ") + start.toString(QStringLiteral("HHmmss")) + QStringLiteral(".csv");
}

}  // namespace

class ReadoutWindowTest : public ReadoutFixture {};

// Opening the window already runs one full exchange and closes the port again; a later Send
// without marked rows must leave all of that untouched.
TEST_F(ReadoutWindowTest, ListsTheStoredRecordsAndSendsNothingWithoutASelection)
{
    // A fatal assertion inside a helper ends just that helper. The wrapper makes the test stop as
    // well, so the following lines don't work on a window or an instrument that was never set up.
    ASSERT_NO_FATAL_FAILURE(startWithRecords(kThreeRecords));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(window->headersRead());

    EXPECT_EQ(window->windowTitle(), "Read Data");
    // Text1 holds the number of stored records. Text2 is the Reading ID, which starts at 1
    // although no row is marked yet.
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), "3");
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), "1");
    // The columns are the start, the number of data lines and the factor, here 1.2 / 1000 =
    // 0.0012.
    EXPECT_EQ(gridRow(1), (QStringList{"2025/05/17 13:45:00", "3", "0.0012"}));
    EXPECT_EQ(gridRow(2), (QStringList{"2025/05/18 09:30:00", "4", "0.0012"}));
    EXPECT_EQ(gridRow(3), (QStringList{"2025/05/20 23:59:30", "5", "0.0012"}));
    EXPECT_EQ(control<RecordGrid>("vaSpread1")->model()->rowCount(), 3);
    // The frames of opening, in order: "H" is answered with the record count and "B" with the
    // header lines, as the scripted answers further down show.
    EXPECT_EQ(instrument->received(), (QStringList{"N", "H", "B"}));
    EXPECT_FALSE(port.PortOpen());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(control<QLabel>("Panel1")->text().isEmpty());

    // The Reading ID says 1, but it does not count as a selection, so there is nothing to read and
    // the port stays closed.
    send();
    EXPECT_EQ(instrument->received(), (QStringList{"N", "H", "B"}));
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(control<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(port.PortOpen());

    control<QPushButton>("Command2")->click();
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, 0);
    EXPECT_EQ(instrument->received().size(), 3) << "the port was closed; nothing more was sent";
}

TEST_F(ReadoutWindowTest, AClickAndAShiftClickReadThoseRecordsIntoFiveColumnFiles)
{
    ASSERT_NO_FATAL_FAILURE(startWithRecords(kThreeRecords));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(markedRows(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), "3");
    // Set beforehand so that the 0 expected after the read proves that the read changed it.
    env.state.DataPresent = 1;

    send();
    // Each marked record is asked for with "J" and its number padded to five digits, after the
    // three frames of opening.
    EXPECT_EQ(instrument->received(), (QStringList{"N", "H", "B", "J00001", "J00002", "J00003"}));
    EXPECT_EQ(dataFiles(), (QStringList{kFirstFile, kSecondFile, kThirdFile}));
    EXPECT_EQ(ReadAll(dataFile(kFirstFile)), FirstRecordFile());
    // Record 3 has no data lines of its own in kThreeRecords, so just the count from its header is
    // checked and not the whole file.
    EXPECT_TRUE(ReadAll(dataFile(kThirdFile)).contains("\r\nData,5\r\n"));
    EXPECT_EQ(env.state.Table.DataCount, 5) << "the table holds the last record read";
    EXPECT_EQ(env.state.DataPresent, 0);
    EXPECT_EQ(env.state.DataSaved, 1);
    EXPECT_EQ(mainViewPrepared, 1);
    EXPECT_FALSE(port.PortOpen());
    EXPECT_TRUE(control<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(errorLog().isEmpty());
    EXPECT_EQ(control<QLabel>("Panel1")->text(),
              QStringLiteral("3 record(s) saved in ") + QDir::toNativeSeparators(dataFolder()));
}

// Cancel, which the Close button becomes while records are read, ends the read once the record in
// progress is in its file; the files written stay, and the status bar says what was saved where.
TEST_F(ReadoutWindowTest, CancelStopsAfterTheRecordInProgressAndKeepsItsFile)
{
    ASSERT_NO_FATAL_FAILURE(startScripted());
    scripted->answer("H", "AH\r\n0002\r\n");
    scripted->answer("B", "AB\r\n" + kHeader1 + kHeader2);
    scripted->answer("J00001", kTwoLines);
    // Record 2 could be read as well, so its missing "J00002" below is the effect of the cancel.
    scripted->answer("J00002", kTwoLines);
    // Stays empty if "J00001" never arrives; the comparison below then fails instead of passing on
    // a default text.
    std::optional<QString> captionDuringRead;
    QObject::connect(scripted.get(), &ScriptedInstrument::frameReceived, [&](const QByteArray& frame) {
        if (frame != "J00001") return;
        // The click comes as the frame for record 1 arrives, so the read is under way and the
        // button has its other caption.
        auto* close = control<QPushButton>("Command2");
        captionDuringRead = close->text();
        close->click();
    });
    ASSERT_NO_FATAL_FAILURE(openWindow());
    clickRow(1);
    clickRow(2, Qt::ShiftModifier);

    send();
    EXPECT_EQ(captionDuringRead, QStringLiteral("Cancel"));
    EXPECT_EQ(scripted->received(), (QByteArrayList{"N", "H", "B", "J00001"}));
    EXPECT_EQ(dataFiles(), QStringList{kFirstFile});
    EXPECT_EQ(control<QLabel>("Panel1")->text(),
              QStringLiteral("Reading cancelled. 1 record(s) saved in ") + QDir::toNativeSeparators(dataFolder()));
    // During a read the button ends the read and not the window. Afterwards it is "Close" again,
    // and a further click would close.
    EXPECT_FALSE(closed());
    EXPECT_EQ(control<QPushButton>("Command2")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(control<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(port.PortOpen());
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(ReadoutWindowTest, TheOverwriteQuestionKeepsAnExistingFileOnCancel)
{
    ASSERT_NO_FATAL_FAILURE(startWithRecords(kThreeRecords));
    WriteAll(dataFile(kFirstFile), "kept\r\n");
    WriteAll(dataFile(kSecondFile), "replaced\r\n");
    ASSERT_NO_FATAL_FAILURE(openWindow());
    clickRow(1);
    clickRow(2, Qt::ShiftModifier);
    // The answers are used in the order they are queued: Cancel goes to the question about record
    // 1, Ok to the one about record 2.
    env.messages.answerNext(MsgAnswer::Cancel);
    env.messages.answerNext(MsgAnswer::Ok);

    send();
    const QList<MessageRequest> asked = env.messages.take();
    ASSERT_EQ(asked.size(), 2);
    for (const MessageRequest& question : asked) {
        EXPECT_EQ(question.text, "You are going to overwrite an existing file. Do you want to continue?");
        EXPECT_EQ(question.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(question.icon, MsgIcon::None);
        EXPECT_EQ(question.title, "Digital Tarvelo Model VT62 Software");
    }
    EXPECT_EQ(ReadAll(dataFile(kFirstFile)), "kept\r\n");
    EXPECT_TRUE(ReadAll(dataFile(kSecondFile)).startsWith("Program Ver.,"));
    // 4 is the line count of record 2, the last one read; the refused overwrite of record 1 did
    // not end the run.
    EXPECT_EQ(env.state.Table.DataCount, 4);
}

TEST_F(ReadoutWindowTest, AFileThatCannotBeWrittenIsReportedAndTheNextRecordIsSaved)
{
    // The header's K-factor field is not a number, so the record's file cannot be completed.
    ASSERT_NO_FATAL_FAILURE(
        startWithRecords("0001 2025/05/17 13:45:00 2 10 x.x\n"
                         "0002 2025/05/18 09:30:00 2 60 1.2\n"));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    clickRow(1);
    clickRow(2, Qt::ShiftModifier);
    send();
    // Comparing the whole list also proves that the second record was saved without a message of
    // its own.
    EXPECT_EQ(env.messages.takeTexts(),
              QStringList{test::FileFailureText("Data File can not create or save.",
                                                QDir(dataFolder()).filePath("20250517 134500.csv"),
                                                "the K-factor \"x.x\" is not a number.")});
    // No partly written file of record 1 may remain in the folder, and its failure must not stop
    // record 2.
    EXPECT_EQ(dataFiles(), QStringList{kSecondFile});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ReadoutWindowTest, ARecordWhoseStartCannotNameAFileIsSkippedWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(startScripted());
    scripted->answer("H", "AH\r\n0002\r\n");
    // The damaged date is as long as a real one (ten characters), so the line still passes as a
    // header and is listed. The damage first matters when the file is to be named, which makes
    // this a skipped record and not a link error.
    scripted->answer("B", "AB\r\n0001 2025/0./.. 13:45:00 00002       1.2\r\n" + kHeader2);
    scripted->answer("J00001", kTwoLines);
    scripted->answer("J00002", kTwoLines);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(gridRow(1)[0], "2025/0./.. 13:45:00");
    clickRow(1);
    clickRow(2, Qt::ShiftModifier);

    send();
    const QList<MessageRequest> shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              "The start date or time of this record cannot name a data file. The record was not "
              "saved.\n2025/0./.. 13:45:00");
    EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dataFiles(), QStringList{kSecondFile});
    EXPECT_EQ(scripted->received().count("J00002"), 1) << "the records after it are still read";
}

TEST_F(ReadoutWindowTest, AnInstrumentWithoutRecordsSaysSoAndTheWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(startWithRecords("# nothing stored\n"));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(env.messages.takeTexts(), QStringList{"There was no data."});
    // With a count of zero there are no headers to fetch, so "B" is not sent.
    EXPECT_EQ(instrument->received(), (QStringList{"N", "H"}));
    EXPECT_FALSE(port.PortOpen());
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(ReadoutWindowTest, APortThatCannotOpenClosesTheWindowWithItsMessage)
{
    // Run mode is needed here, because the debug mode opens no port and could not fail this way.
    env.state.ProgMode = kTrue;
    env.state.RsPort = QStringLiteral("COM7");
    // Points COM7 at a path where no device exists, so that opening it fails whatever ports the
    // test machine has.
    const PortOverride missing(7, env.path(QStringLiteral("no-such-device")));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(env.messages.takeTexts(), QStringList{"COM7 is not used."});
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(ReadoutWindowTest, SlowAnswersInPiecesStillGiveTheList)
{
    // The count line comes after the read that accepted the acknowledgement.
    ASSERT_NO_FATAL_FAILURE(
        startWithRecords("0001 2025/05/17 13:45:00 3 10 1.2\n", {QStringLiteral("--split"), QStringLiteral("4:400")}));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(window->headersRead());
    EXPECT_EQ(gridRow(1), (QStringList{"2025/05/17 13:45:00", "3", "0.0012"}));
    EXPECT_TRUE(errorLog().isEmpty());
}

// Closing while the instrument is still sending: the read stops at its next wait, "N" stops the
// instrument and the window closes at once, without waiting for the line to fall quiet and without
// a message; nothing half read is saved.
struct CloseCase {
    const char* name;
    bool duringSend;  // while record 1 is read, else while the headers come
    // The three ways a close can begin; the test turns them into a click on Command2,
    // window->close() and cancelAndClose().
    enum class By { CloseButton, CloseBox, MainWindowClosing } by;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadoutCloseTest : public ReadoutFixture, public ::testing::WithParamInterface<CloseCase> {};

// Both variants stall the instrument on purpose: it sends less than it announced and then falls
// silent, so the read is waiting when the close comes.
TEST_P(ReadoutCloseTest, StopsTheReadAndClosesQuietly)
{
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startScripted());
    scripted->answer("H", "AH\r\n0002\r\n");
    // Only the first header, or only the first of two data lines, ever comes.
    scripted->answer("B", "AB\r\n" + kHeader1 + (c.duringSend ? kHeader2 : QByteArray()));
    scripted->answer("J00001", "AJ\r\n13:45:10;0000010;000.012;1.2\r\n");
    // The last frame answered before the stall. The close is timed from its arrival, and the
    // frames that follow it are checked at the end.
    const QByteArray lastFrame = c.duringSend ? "J00001" : "B";
    QElapsedTimer sinceClose;
    QObject::connect(scripted.get(), &ScriptedInstrument::frameReceived, [&](const QByteArray& frame) {
        if (frame != lastFrame) return;
        // The delay lets the answer arrive and the read settle into its wait for the missing line.
        // With the window as context object, Qt drops the call if the window is destroyed first.
        QTimer::singleShot(500, window, [&] {
            sinceClose.start();
            switch (c.by) {
                case CloseCase::By::CloseButton:
                    control<QPushButton>("Command2")->click();
                    break;
                case CloseCase::By::CloseBox:
                    window->close();
                    break;
                case CloseCase::By::MainWindowClosing:
                    window->cancelAndClose();
                    break;
            }
        });
    });

    // The handler above must be connected by now: in the header cases "B" goes out while the
    // window opens, and so may the close.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    if (c.duringSend) {
        ASSERT_TRUE(window->headersRead());
        clickRow(1);
        send();
    }
    ASSERT_TRUE(waitUntilClosed());
    // The timer is started by the injected close. If it is not valid, the window closed for some
    // other reason and the checks below would prove nothing.
    ASSERT_TRUE(sinceClose.isValid());
    EXPECT_LT(sinceClose.elapsed(), 900) << "the close waited for a quiet second";
    // Takes the frames after the last answered one. During a record the list is N, H, B, J00001,
    // N, so indexOf gives 3 and mid(4) leaves the single "N" that stops the instrument.
    EXPECT_EQ(scripted->received().mid(scripted->received().indexOf(lastFrame) + 1), QByteArrayList{"N"});
    EXPECT_TRUE(env.messages.takeTexts().isEmpty());
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(port.PortOpen());
}

// The close button is paired with the headers alone, because during a record the same button is
// "Cancel" and leaves the window open. The lambda turns the names into test names, so they must be
// unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Readout, ReadoutCloseTest,
    ::testing::Values(CloseCase{"CloseButtonDuringTheHeaders", false, CloseCase::By::CloseButton},
                      CloseCase{"CloseBoxDuringARecord", true, CloseCase::By::CloseBox},
                      CloseCase{"MainWindowClosingDuringTheHeaders", false, CloseCase::By::MainWindowClosing},
                      CloseCase{"MainWindowClosingDuringARecord", true, CloseCase::By::MainWindowClosing}),
    [](const auto& info) { return std::string(info.param.name); });

// What a damaged line does: the read ends with a log line naming what failed, message 218 with the
// port and the cause, and the closed window; the files saved before stay, and a failed "Send" says
// how many there are, as a Cancel does.
struct LineFault {
    const char* name;
    QStringList simulator;                                 // options of the simulator with kThreeRecords
    QList<QPair<QByteArray, QByteArray>> scriptedAnswers;  // or a scripted instrument with these
    bool duringSend;                                       // the fault comes while records 1 and 2 are read
    const char* logName;                                   // nullptr: no log line
    // The number that ends the log line. For the data line cut off at "13:45:10;0000010;000.0" it
    // is the 22 characters received, and for the overlong line it is 101.
    int logCount;
    // The files in the folder at the end. Their number is also the count expected in the message's
    // third line, so a fault in record 1 gives an empty list and "0 record(s)".
    QStringList kept;
    const char* cause;  // how the message's second line begins
};

void PrintTo(const LineFault& f, std::ostream* os)
{
    *os << f.name;
}

class ReadoutLineFaultTest : public ReadoutFixture, public ::testing::WithParamInterface<LineFault> {};

TEST_P(ReadoutLineFaultTest, EndsWithTheLinkErrorAndKeepsWhatWasSaved)
{
    const LineFault& f = GetParam();
    // Scripted answers, where a case has them, take the place of the simulator; the case's
    // simulator options are then not used.
    if (f.scriptedAnswers.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(startWithRecords(kThreeRecords, f.simulator));
    } else {
        ASSERT_NO_FATAL_FAILURE(startScripted());
        for (const auto& [frame, answer] : f.scriptedAnswers) scripted->answer(frame, answer);
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    if (f.duringSend) {
        ASSERT_TRUE(window->headersRead());
        clickRow(1);
        clickRow(2, Qt::ShiftModifier);
        send();
    }
    ASSERT_TRUE(waitUntilClosed());
    const QStringList shown = env.messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    const QStringList lines = shown[0].split(u'\n');
    ASSERT_EQ(lines.size(), f.duringSend ? 3 : 2) << shown[0].toStdString();
    EXPECT_EQ(lines[0], kLinkErrorText);
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(f.cause))) << lines[1].toStdString();
    if (f.duringSend) {
        const QString saved = QStringLiteral("Reading ended by a link error. %1 record(s) saved in %2")
                                  .arg(f.kept.size())
                                  .arg(QDir::toNativeSeparators(dataFolder()));
        EXPECT_EQ(lines[2], saved);
    }
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(dataFiles(), f.kept);

    const QString log = QString::fromLatin1(errorLog());
    // A lost port is shown to the user but not logged. The return is needed because the checks
    // below expect an entry.
    if (!f.logName) {
        EXPECT_TRUE(log.isEmpty()) << log.toStdString();
        return;
    }
    // The test clock stands still at 13:45:07, so the time stamp is known. It follows the title
    // line that opens a new log.
    EXPECT_TRUE(log.startsWith(QStringLiteral("RS232C Error Log File\r\n2025/05/17 13:45:07,%1,").arg(f.logName)))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral(", %1\r\n").arg(f.logCount))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("2025/05/17 13:45:07,")), 1) << "one failure, one line";
}

// The header faults keep no file because nothing has been read yet. Of the faults during a Send,
// the wrong acknowledgement already hits record 1 and keeps none, while the other three come in
// record 2 and keep the first file. In "DataLineNeverEnds" the header of record 2 announces 99999
// lines, so the read goes on waiting in the middle of a line.
INSTANTIATE_TEST_SUITE_P(
    Readout, ReadoutLineFaultTest,
    ::testing::Values(
        LineFault{"SilentInstrument",
                  {"--silent"},
                  {},
                  false,
                  "H Command",
                  3,
                  {},
                  "COM1: no answer \"AH\" from the instrument in time."},
        LineFault{"JunkBeforeEveryAnswer",
                  {"--noise", "3"},
                  {},
                  false,
                  "H Command",
                  3,
                  {},
                  "COM1: the instrument answered \""},
        LineFault{"CountLineNotFourDigits",
                  {},
                  {{"H", "AH\r\n03\r\n"}},
                  false,
                  "H Command",
                  1,
                  {},
                  "COM1: a damaged line came from the instrument: \"AH<CR><LF>03<CR><LF>\""},
        LineFault{"HeaderLineCutShort",
                  {},
                  {{"H", "AH\r\n0001\r\n"}, {"B", "AB\r\n0001 2025/05/17 13:45:00 00002\r\n"}},
                  false,
                  "N Command",
                  0,
                  {},
                  "COM1: a damaged line came from the instrument: \"0001 2025/05/17 13:45:00 00002<CR><LF>\""},
        LineFault{"HeaderLinesStopComing",
                  {},
                  {{"H", "AH\r\n0002\r\n"}, {"B", "AB\r\n" + kHeader1}},
                  false,
                  "N Command",
                  11,
                  {},
                  "COM1: the instrument fell silent before the line was whole: \"\""},
        LineFault{"JunkInsteadOfTheAcknowledgementOfJ",
                  {"--wrong-ack", "J"},
                  {},
                  true,
                  "J Command",
                  10,
                  {},
                  "COM1: the instrument answered \"AJ"},
        LineFault{"DataLineNeverEnds",
                  {},
                  {{"H", "AH\r\n0002\r\n"},
                   {"B", "AB\r\n" + kHeader1 + "0002 2025/05/18 09:30:00 99999       1.2\r\n"},
                   {"J00001", kTwoLines},
                   {"J00002", "AJ\r\n13:45:10;0000010;000.0"}},
                  true,
                  "J Command Data Read",
                  22,
                  {kFirstFile},
                  "COM1: the instrument fell silent before the line was whole: \"13:45:10;0000010;000.0\""},
        LineFault{"LineOverAHundredCharacters",
                  {"--long-line", "5"},
                  {},
                  true,
                  "J Command Data Read(Cal Data)",
                  101,
                  {kFirstFile},
                  "COM1: a damaged line came from the instrument: \""},
        LineFault{"UnpluggedInTheMiddleOfARecord",
                  {"--unplug-after", "4"},
                  {},
                  true,
                  nullptr,
                  0,
                  {kFirstFile},
                  "COM1: the port was lost (adapter unplugged or cable pulled)."}),
    [](const auto& info) { return std::string(info.param.name); });

// The debug mode: no port, ten made-up records.
class ReadoutDebugTest : public ReadoutFixture {};

// No instrument is started, so the state is left in debug mode and the window makes up its records
// from the clock.
TEST_F(ReadoutDebugTest, ListsTenRecordsAndReadsOneIntoAFile)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(window->headersRead());
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), "10");
    // The grid shows the factor of a made-up record as 1.2, not divided by 1000 as for a real one;
    // the file below still gets 0.0012.
    EXPECT_EQ(gridRow(1), (QStringList{"2025/05/17 13:45:07", "2", "1.2"}));
    EXPECT_EQ(gridRow(2), (QStringList{"2025/05/17 13:45:12", "2", "1.2"}));
    // Nine steps of 5.184 s are 46.656 s, which takes 13:45:07 to 13:45:53.656, shown as 53.
    EXPECT_EQ(gridRow(10), (QStringList{"2025/05/17 13:45:53", "2", "1.2"}));

    clickRow(2);
    send();
    EXPECT_EQ(dataFiles(), QStringList{"20250517 134512.csv"});
    // The name carries the start of record 2, 13:45:12, but the data lines carry the clock's time.
    // The clock does not move during the test, so both lines read 13:45:07.
    EXPECT_EQ(ReadAll(dataFile(QStringLiteral("20250517 134512.csv"))),
              "Program Ver.," + VersionTag().toLatin1() +
                  "\r\nDate,2025/05/17\r\nData,2\r\nK Factor,0.0012\r\n"
                  "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),"
                  "Relative Concentration(Integrated Value[CPM]),Mass Concentration(Integrated Value[mg/m3])\r\n"
                  "13:45:07,0,0.006,0,0.0\r\n"
                  "13:45:07,0,0.006,0,0.0\r\n");
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(env.state.DataSaved, 1);
}

TEST_F(ReadoutDebugTest, TheReadingIdBoxKeepsToTheRecords)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    auto* text2 = control<QLineEdit>("Text2");
    auto* grid = control<RecordGrid>("vaSpread1");
    struct Typed {
        const char* text;
        const char* shown;
        int activeRow;
        bool complaint;  // message 221
    };
    // The box is checked after each key: "11" passes through a valid 1 before the second key takes
    // it over 10 and puts 1 back with one message. A fraction is kept as typed and moves the grid
    // to its whole part, so "2.5" gives row 2.
    for (const Typed& t : {Typed{"0", "1", 1, true}, Typed{"7", "7", 7, false}, Typed{"11", "1", 1, true},
                           Typed{"x", "1", 1, true}, Typed{"2.5", "2.5", 2, false}, Typed{"10", "10", 10, false}}) {
        SCOPED_TRACE(t.text);
        // Selecting the text first makes the new keys replace what the previous case left in the
        // box.
        text2->selectAll();
        QTest::keyClicks(text2, QString::fromLatin1(t.text));
        EXPECT_EQ(text2->text(), t.shown);
        EXPECT_EQ(grid->activeRow(), t.activeRow);
        // Taking the messages empties the queue, so each case counts its own.
        const QList<MessageRequest> shown = env.messages.take();
        EXPECT_EQ(shown.size(), t.complaint ? 1 : 0);
        for (const MessageRequest& m : shown) {
            EXPECT_EQ(m.text, "The setup is incorrect. Redo setup.");
            EXPECT_EQ(m.icon, MsgIcon::Critical);
        }
    }
    EXPECT_TRUE(markedRows().isEmpty()) << "the Reading ID moves the grid; it selects nothing";

    // Relies on the loop having ended with 10 in the box: down gives 9, the first up gives 10, and
    // the second would give 11 if the arrows did not stop.
    auto* upDown = control<UpDownControl>("UpDown1");
    upDown->downButton()->click();
    EXPECT_EQ(text2->text(), "9");
    EXPECT_EQ(grid->activeRow(), 9);
    upDown->upButton()->click();
    upDown->upButton()->click();
    EXPECT_EQ(text2->text(), "10") << "the arrows stop at the last record";
}

// The records "Send" reads are the rows the grid shows marked, whatever the clicks.
struct Clicks {
    const char* name;
    QList<QPair<int, Qt::KeyboardModifiers>> clicks;
    // The rows expected to be marked and also the records whose files must exist after Send, in
    // rising order.
    QList<int> read;
    int readingId;  // the row of the last click that counted
};

void PrintTo(const Clicks& c, std::ostream* os)
{
    *os << c.name;
}

class ReadoutSelectionTest : public ReadoutFixture, public ::testing::WithParamInterface<Clicks> {};

// Runs in debug mode, where each of the ten records has a start of its own, so the file names tell
// which rows were read.
TEST_P(ReadoutSelectionTest, ReadsTheMarkedRows)
{
    const Clicks& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    for (const auto& [row, modifiers] : c.clicks) clickRow(row, modifiers);
    EXPECT_EQ(markedRows(), c.read);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QString::number(c.readingId));

    send();
    QStringList expected;
    for (int row : c.read) expected << DebugFileName(row);
    // Sorted because the check is about which files exist, not about the order in which they were
    // written.
    expected.sort();
    EXPECT_EQ(dataFiles(), expected);
}

constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kNone = Qt::NoModifier;

// A plain click marks one row and becomes the anchor from which Shift ranges; without one the
// anchor is row 1, so a first Shift click on 3 marks 1 to 3. A Ctrl click adds a row but leaves
// the anchor alone: after 2, Ctrl 6 and Shift 4 the range is 2 to 4, and 6 is dropped. A Ctrl
// click on a marked row does not count, so the Reading ID stays at 5 in that case.
INSTANTIATE_TEST_SUITE_P(
    Readout, ReadoutSelectionTest,
    ::testing::Values(Clicks{"Click", {{4, kNone}}, {4}, 4},
                      Clicks{"ClickThenShiftClickBelow", {{2, kNone}, {4, kShift}}, {2, 3, 4}, 4},
                      Clicks{"ClickThenShiftClickAbove", {{4, kNone}, {2, kShift}}, {2, 3, 4}, 2},
                      Clicks{"ShiftClickFirstStartsAtRowOne", {{3, kShift}}, {1, 2, 3}, 3},
                      Clicks{"CtrlClicksAddRows", {{2, kNone}, {5, kCtrl}, {7, kCtrl}}, {2, 5, 7}, 7},
                      Clicks{"CtrlClickOnAMarkedRowChangesNothing", {{2, kNone}, {5, kCtrl}, {2, kCtrl}}, {2, 5}, 5},
                      Clicks{"ShiftClickAfterCtrlClicksRangesFromTheSingleClick",
                             {{2, kNone}, {6, kCtrl}, {4, kShift}},
                             {2, 3, 4},
                             4},
                      Clicks{"ANewClickStartsOver", {{2, kNone}, {4, kShift}, {8, kNone}}, {8}, 8}),
    [](const auto& info) { return std::string(info.param.name); });
