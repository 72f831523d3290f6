/*
 * Fetches the records stored in the instrument and turns them into data files. Reading the list
 * silences the instrument first, then asks for the count and that many header lines; reading a
 * record collects its data lines and parses them into the measurement table of the shared
 * application state. SaveRecord writes whatever that table holds, so it belongs after a ReadRecord
 * that came back Done. Damaged and broken-off lines meet in failWithLog, while a stop returns at
 * once, and each coroutine hands the outcome up to its caller.
 */
#include "session/StoredDataReader.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "common/JoinPath.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"
#include "link/InstrumentLink.h"
#include "measure/DataRecord.h"
#include "measure/RandomSource.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/SerialPort.h"

#include <QFileInfo>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvelo {
namespace {

using Wait = InstrumentLink::WaitResult;
using Exchange = InstrumentLink::Exchange;
using Silence = InstrumentLink::Silence;
using Failure = LinkFailure::Kind;

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kStopOutput = QByteArrayLiteral("N\r\n");

// The names of the readout's failures in the error log.
constexpr char kCountLog[] = "H Command";
constexpr char kHeaderLineLog[] = "N Command";
// Logged for a data line that broke off; the name below it is for one that outgrew its length
// limit.
constexpr char kDataReadLog[] = "J Command Data Read";
constexpr char kDataLineLog[] = "J Command Data Read(Cal Data)";

// "AH" CR LF, then the count line of four digits and CR LF.
constexpr int kAcknowledgementLength = 4;
// With the acknowledgement the full answer to "H" is 4 + 6 = 10 characters.
constexpr int kCountLineLength = 6;
constexpr int kCountLineWaitMs = 1000;

// The header lines follow "AB" after a short pause. Each character may take a second to come; ten
// such waits in one line end the read (the line's rule).
constexpr int kHeaderSettleMs = 100;
constexpr int kHeaderCharacterWaitMs = 1000;

// Each character of a data line may take a second to come.
constexpr int kDataCharacterWaitMs = 1000;

// The records and samples the debug mode makes up.
constexpr int kDebugRecordCount = 10;
// 0.00006 of a day is 5184 ms, so made-up record 3 starts 10368 ms after record 1.
constexpr double kDebugRecordSpacingDays = 0.00006;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr int kDebugSampleCounts = 1000;   // 0 to 999 samples
constexpr int kDebugRelativeValues = 100;  // 0 to 99 CPM
constexpr double kDebugMassRange = 3;
const QLatin1String kDebugKFactor("1.2");

constexpr qint32 kMaxSampleCount = 99999;  // five digits in the header

}  // namespace

StoredDataReader::StoredDataReader(ApplicationState& state, Platform& platform, InstrumentLink& link, QTimer& timer1,
                                   RandomSource& random, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform), m_link(link), m_timer1(timer1), m_random(random)
{
}

// kFalse selects the made-up records; with any other value of ProgMode the instrument is asked.
bool StoredDataReader::runMode() const
{
    return m_state.ProgMode != kFalse;
}

qint32 StoredDataReader::SampleCount(const RecordHeader& header)
{
    const double value = RoundHalfEven(LenientNumber(header.sampleCount));
    // Clamped while still a double, because converting a number too large for qint32 would be
    // undefined. A count of -3 gives 0 and 250000 gives 99999.
    return static_cast<qint32>(std::clamp<double>(value, 0, kMaxSampleCount));
}

// Anything that is neither an acknowledgement nor a stop becomes LinkError, so callers need no
// case for each way an exchange can fail.
StoredDataReader::Outcome StoredDataReader::outcomeOf(InstrumentLink::Exchange exchange)
{
    if (exchange == Exchange::Acknowledged) return Outcome::Done;
    return exchange == Exchange::Stopped ? Outcome::Stopped : Outcome::LinkError;
}

bool StoredDataReader::stopRequested() const
{
    return m_link.exchanges().isStopRequested();
}

QCoro::Task<StoredDataReader::Outcome> StoredDataReader::ReadHeaders(QList<RecordHeader>& headers)
{
    // Rows of an earlier read are dropped before anything can fail. A read that ends midway leaves
    // row 0 and the headers that had arrived by then.
    headers = {RecordHeader{}};
    if (!runMode()) {
        inventHeaders(headers);
        co_return Outcome::Done;
    }

    SerialPort& port = m_link.port();
    if (!port.Output(kStopOutput)) {
        // Noted on the link before returning, so that its last failure explains the LinkError.
        m_link.notePortFailure();
        co_return Outcome::LinkError;
    }
    // After "N" the instrument may still be sending; the count is asked once a whole second has
    // passed without data (or after a minute of an instrument that never falls silent).
    const Wait quiet = co_await m_link.waitForQuiet();
    if (quiet == Wait::Stopped) co_return Outcome::Stopped;
    if (quiet == Wait::PortFailed) co_return Outcome::LinkError;

    QByteArray answer;
    // The answer is kept because the count may already have come along with the acknowledgement;
    // readRecordCount goes on from these bytes.
    const Exchange counted = co_await m_link.SendCommand('H', {}, &answer);
    if (counted != Exchange::Acknowledged) co_return outcomeOf(counted);
    int count = 0;
    const Outcome countOutcome = co_await readRecordCount(answer, count);
    if (countOutcome != Outcome::Done) co_return countOutcome;
    emit recordCountRead(count);
    // No wait lies between the signal and the next command, so a stop requested by a slot of the
    // signal has to be looked for here.
    if (stopRequested()) co_return Outcome::Stopped;
    // Without records the list is not asked for, as there would be no header line to wait for.
    if (count == 0) co_return Outcome::Done;

    const Exchange listed = co_await m_link.SendCommand('B', {});
    if (listed != Exchange::Acknowledged) co_return outcomeOf(listed);
    // readRecordCount set the input length to 0; the header lines are read with it at 1.
    port.SetInputLen(1);
    const Wait settled = co_await m_link.WaitTicks(1, kHeaderSettleMs);
    // Any other result goes on to the lines, since readHeaderLine tests for a failed port itself.
    if (settled == Wait::Stopped) co_return Outcome::Stopped;
    for (int i = 1; i <= count; ++i) {
        QByteArray line;
        const Outcome lineOutcome = co_await readHeaderLine(line);
        if (lineOutcome != Outcome::Done) co_return lineOutcome;
        headers.append(ParseHeaderLine(QString::fromLatin1(line)));
        // Sent after the append, so a slot already finds record i in row i.
        emit headerRead(i, count);
    }
    co_return Outcome::Done;
}

// The count usually comes in the read that holds the acknowledgement; on a slow line its rest is
// waited for. A count line that is not four digits is a damaged answer rather than "no records".
QCoro::Task<StoredDataReader::Outcome> StoredDataReader::readRecordCount(QByteArray answer, int& count)
{
    SerialPort& port = m_link.port();
    port.SetInputLen(0);
    // The read that brought the acknowledgement counts as the first; the total goes into the error
    // log.
    int reads = 1;
    // If "AH" CR LF "00" came first, that is 6 of 10 characters, so the loop waits for the rest,
    // "12" CR LF. The slice from position 4 is then "0012" CR LF.
    while (answer.size() < kAcknowledgementLength + kCountLineLength) {
        const Wait wait = co_await m_link.WaitForInput(1, kCountLineWaitMs);
        if (wait == Wait::Stopped) co_return Outcome::Stopped;
        if (wait == Wait::PortFailed) {
            m_link.notePortFailure();
            co_return Outcome::LinkError;
        }
        // Silence is not reported here: the answer stays too short, fails the check below and is
        // logged with the characters that did come.
        if (wait == Wait::TimedOut) break;
        answer += port.Input();
        ++reads;
    }
    // Latin-1 turns each byte into one character, so positions in the text are positions in the
    // answer, even when it holds garbage.
    const QString text = QString::fromLatin1(answer);
    if (!IsRecordCountLine(text.mid(kAcknowledgementLength, kCountLineLength)))
        co_return co_await failWithLog(Failure::DamagedLine, kCountLog, answer, reads);
    // Takes the whole answer with its acknowledgement, unlike the check above, which gets the
    // count line alone.
    count = ParseRecordCount(text);
    co_return Outcome::Done;
}

QCoro::Task<StoredDataReader::Outcome> StoredDataReader::readHeaderLine(QByteArray& line)
{
    LineFramer framer(kHeaderLineRule);
    const InstrumentLink::LineRead read =
        co_await m_link.readFrame(framer, kHeaderCharacterWaitMs, Silence::CountsReads);
    // Taken over before the checks, so that a line that failed can be logged as far as it came.
    line = framer.line();
    // The wait is judged before the frame: after a stop or a failed port an unfinished line is a
    // mere consequence and must not be logged as the instrument's fault.
    if (read.wait == Wait::Stopped) co_return Outcome::Stopped;
    if (read.wait == Wait::PortFailed) co_return Outcome::LinkError;
    if (read.frame == Frame::Overflow)
        co_return co_await failWithLog(Failure::DamagedLine, kHeaderLineLog, line, line.size());
    if (read.frame != Frame::Complete)
        co_return co_await failWithLog(Failure::LineStopped, kHeaderLineLog, line, framer.count());
    // A header that lost characters would read the wrong record under the wrong name.
    if (!IsCompleteHeaderLine(QString::fromLatin1(line)))
        co_return co_await failWithLog(Failure::DamagedLine, kHeaderLineLog, line, framer.count());
    co_return Outcome::Done;
}

// The header is taken by value because the coroutine is suspended many times, and a reference
// could outlive the caller's row.
QCoro::Task<StoredDataReader::Outcome> StoredDataReader::ReadRecord(RecordHeader header)
{
    const qint32 n = SampleCount(header);
    MeasurementTable& table = m_state.Table;
    // The table is sized before the command goes out, so the previous samples must not be expected
    // back after a Stopped or LinkError. DataCount is then already n although the record did not
    // arrive in full.
    table.Allocate(n);
    table.DataCount = n;
    if (!runMode()) co_return co_await inventSamples(n);

    // A zero goes in front of the identifier: "0003" is sent as "00003".
    const Exchange asked = co_await m_link.SendCommand('J', '0' + header.identifier.toLatin1());
    if (asked != Exchange::Acknowledged) co_return outcomeOf(asked);
    m_link.port().SetInputLen(1);
    std::vector<QByteArray> lines;
    lines.reserve(static_cast<std::size_t>(n));
    // A record of 0 samples still sends the command but reads no line and ends as Done.
    for (qint32 j = 1; j <= n; ++j) {
        QByteArray line;
        const Outcome outcome = co_await readDataLine(line);
        if (outcome != Outcome::Done) co_return outcome;
        lines.push_back(line);
        emit sampleRead(j, n);
    }
    // Parsing waits until all n lines are in, so a read that breaks off writes none of them into
    // the table. Lines count from 0 and table rows from 1: lines[0] fills row 1.
    for (qint32 j = 1; j <= n; ++j)
        ParseDataRecord(table, QString::fromLatin1(lines[static_cast<std::size_t>(j - 1)]), j);
    co_return Outcome::Done;
}

QCoro::Task<StoredDataReader::Outcome> StoredDataReader::readDataLine(QByteArray& line)
{
    LineFramer framer(kStoredDataLineRule);
    // Silence ends a data line at once, whereas a header line puts up with several silent waits.
    const InstrumentLink::LineRead read = co_await m_link.readFrame(framer, kDataCharacterWaitMs, Silence::EndsTheLine);
    line = framer.line();
    if (read.wait == Wait::Stopped) co_return Outcome::Stopped;
    if (read.wait == Wait::PortFailed) co_return Outcome::LinkError;
    if (read.frame == Frame::Overflow)
        co_return co_await failWithLog(Failure::DamagedLine, kDataLineLog, line, line.size());
    if (read.frame != Frame::Complete)
        co_return co_await failWithLog(Failure::LineStopped, kDataReadLog, line, line.size());
    co_return Outcome::Done;
}

// Returns LinkError in every case, so a caller can pass the result straight on. commandName is
// used again after a wait and must point to text that lasts, as the constants above do.
QCoro::Task<StoredDataReader::Outcome> StoredDataReader::failWithLog(LinkFailure::Kind kind, const char* commandName,
                                                                     QByteArray received, qsizetype count)
{
    m_link.setFailure({kind, {}, received, {}});
    co_await m_link.ConfirmInstrument();
    m_link.WriteErrorLog(QString::fromLatin1(commandName), received, static_cast<int>(count));
    co_return Outcome::LinkError;
}

void StoredDataReader::inventHeaders(QList<RecordHeader>& headers)
{
    const QDateTime now = m_platform.clock.now();
    const QString date = m_platform.locale.formatShortDate(now.date());
    for (int i = 1; i <= kDebugRecordCount; ++i) {
        // Counted from i - 1, so the first record starts at the present moment and the tenth 9 *
        // 5184 = 46656 ms later.
        const auto offsetMs = std::llround((i - 1) * kDebugRecordSpacingDays * kMillisecondsPerDay);
        const auto samples = static_cast<int>(std::floor(m_random.next() * kDebugSampleCounts));
        headers.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), date,
                        InstrumentTimeText(now.time().addMSecs(offsetMs)), QString::number(samples), kDebugKFactor});
    }
    // Sent once the list is complete, while a real read sends it before the first header;
    // headerRead is not sent here.
    emit recordCountRead(kDebugRecordCount);
}

// One made-up sample per tick of the window's timer.
QCoro::Task<StoredDataReader::Outcome> StoredDataReader::inventSamples(qint32 count)
{
    MeasurementTable& table = m_state.Table;
    // At 10 ms a tick, a record of 500 samples takes about five seconds to appear.
    m_timer1.start(kTimer1DesignIntervalMs);
    for (qint32 j = 1; j <= count; ++j) {
        // QCoro's own timer wait: qCoro(&timer, &QTimer::timeout) would read the signal's private
        // tag argument, which a queued emission does not carry (QCoro 0.8 keeps it as a result).
        co_await m_timer1;
        // Checked after the tick and before row j is written, so a stop leaves the rows before j
        // filled.
        if (stopRequested()) {
            m_timer1.stop();
            co_return Outcome::Stopped;
        }
        const auto i = static_cast<std::size_t>(j);
        table.TimeData[i] = InstrumentTimeText(m_platform.clock.now().time());
        table.RelativeCData[i] = std::floor(m_random.next() * kDebugRelativeValues);
        table.MassCData[i] = m_random.next() * kDebugMassRange;
        // The running sum of the relative values, starting from row 0, which holds no sample. If
        // row 0 is 0, samples of 40 and 25 give 40 and 65. The columns therefore need count + 1
        // rows.
        table.RelativeIntegratedData[i] = table.RelativeIntegratedData[i - 1] + table.RelativeCData[i];
        emit sampleRead(j, count);
    }
    // The timer would go on ticking after the read, so it is stopped on this way out as on the
    // stop above.
    m_timer1.stop();
    co_return Outcome::Done;
}

std::optional<QString> StoredDataReader::TargetPath(const RecordHeader& header)
{
    const QString title = MessageBoxTitle(m_state);
    const std::optional<QString> name = ReadoutFileName(header);
    if (!name) {
        ShowMessage(m_platform.messages,
                    ResString(m_state, kStrRecordNameInvalid) + QLatin1Char('\n') + header.startDate +
                        QLatin1Char(' ') + header.startTime,
                    MsgButtons::Ok, MsgIcon::Exclamation, title);
        return std::nullopt;
    }
    const QString path = JoinPath(m_state.DefaultFolder, *name);
    // The question comes up just for a file that exists, and any answer but Ok leaves it alone.
    // Nothing is written here; agreement is expressed by the returned path.
    if (QFileInfo::exists(path) && ShowMessage(m_platform.messages, ResString(m_state, kStrOverwriteQuestion),
                                               MsgButtons::OkCancel, MsgIcon::None, title) != MsgAnswer::Ok)
        return std::nullopt;
    return path;
}

// The header supplies the date and the K factor, the samples come from the table. It must be the
// header of the record read last, or the file would mix two records.
bool StoredDataReader::SaveRecord(const RecordHeader& header, const QString& path)
{
    return SaveDataFile(m_state, m_platform, path, header.startDate, header.kFactor, m_state.Table.DataCount,
                        FiveColumnLayout);
}

}  // namespace tarvelo

#include "moc_StoredDataReader.cpp"
