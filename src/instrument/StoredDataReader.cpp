/*
 * Fetches the records stored in the instrument over the serial link, or makes them up when the run
 * mode is off, and writes each one to a data file. ReadHeaders comes first: it silences the line,
 * asks for the count and collects one header per record. ReadRecord then fills the measurement
 * table of the shared state for one header, and SaveRecord writes that table out, so it must
 * follow a ReadRecord of the same header that ended in Done. TargetPath supplies the file path.
 * Reading steps return an Outcome, and anything but Done is passed straight up and ends the read.
 */
#include "instrument/StoredDataReader.h"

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

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvelo {
namespace {

using Wait = InstrumentLink::WaitResult;
using Exchange = InstrumentLink::Exchange;

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kStopOutput = QByteArrayLiteral("N\r\n");

// The names of the readout's failures in the error log.
constexpr char kCountLog[] = "H Command";
constexpr char kHeaderLineLog[] = "N Command";
constexpr char kDataReadLog[] = "J Command Data Read";
constexpr char kDataLineLog[] = "J Command Data Read(Cal Data)";

// After "N" the instrument may still be sending; the count is asked once a whole second has passed
// without data. One that never falls silent is asked after a minute anyway.
constexpr int kQuietTickMs = 1000;
constexpr int kMaxQuietRounds = 60;

// "AH" CR LF, then the count line of four digits and CR LF.
constexpr int kAcknowledgementLength = 4;
constexpr int kCountLineLength = 6;
constexpr int kCountLineWaitMs = 1000;

// The header lines follow "AB" after a short pause. Each character may take a second to come; ten
// such waits in one line end the read.
constexpr int kHeaderSettleMs = 100;
constexpr int kHeaderCharacterWaitMs = 1000;
constexpr int kHeaderEmptyReads = 10;

// A data line ends at a CR LF once it is at least 25 characters long; each of its characters may take
// a second to come.
constexpr int kDataCharacterWaitMs = 1000;
constexpr int kDataEmptyReads = 100;
constexpr int kMinDataLineLength = 25;

// Header and data lines alike, with their CR LF. Nothing longer is kept.
constexpr int kMaxLineLength = 100;

// The records and samples the debug mode makes up.
constexpr int kDebugRecordCount = 10;
// This is 5.184 seconds, so made-up records start 5184 ms apart.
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

bool StoredDataReader::runMode() const
{
    return m_state.ProgMode != kFalse;
}

// Turns the header's count text into a usable row count. The clamp comes before the cast because
// converting a double outside the range of qint32 is undefined; 120000 becomes 99999 and a
// negative number becomes 0.
qint32 StoredDataReader::SampleCount(const RecordHeader& header)
{
    const double value = RoundHalfEven(LenientNumber(header.sampleCount));
    return static_cast<qint32>(std::clamp<double>(value, 0, kMaxSampleCount));
}

StoredDataReader::Outcome StoredDataReader::ReadHeaders(QList<RecordHeader>& headers)
{
    // An empty header takes index 0, so record i sits at headers[i]. It is there on every outcome,
    // and after a failure or a stop the list also keeps the headers read so far.
    headers = {RecordHeader{}};
    if (!runMode()) {
        inventHeaders(headers);
        return Outcome::Done;
    }

    SerialPort& port = m_link.port();
    // "N" goes out directly instead of through SendCommand, so no acknowledgement is looked for
    // among data that may still be streaming in.
    if (!port.Output(kStopOutput) || !waitForQuiet()) return Outcome::LinkError;
    if (stopRequested()) return Outcome::Stopped;

    QByteArray answer;
    if (m_link.SendCommand('H', {}, &answer) != Exchange::Acknowledged) return Outcome::LinkError;
    int count = 0;
    if (const Outcome outcome = readRecordCount(answer, count); outcome != Outcome::Done) return outcome;
    // The count is announced before the check for zero, so listeners also hear of an empty
    // instrument. In that case "B" is not sent and the list holds just the entry at index 0.
    emit recordCountRead(count);
    if (stopRequested()) return Outcome::Stopped;
    if (count == 0) return Outcome::Done;

    if (m_link.SendCommand('B', {}) != Exchange::Acknowledged) return Outcome::LinkError;
    // One character per read lets readHeaderLine stop exactly at a CR LF and leave the start of
    // the next line in the buffer.
    port.SetInputLen(1);
    m_link.WaitTicks(1, kHeaderSettleMs);
    for (int i = 1; i <= count; ++i) {
        QByteArray line;
        if (const Outcome outcome = readHeaderLine(line); outcome != Outcome::Done) return outcome;
        headers.append(ParseHeaderLine(QString::fromLatin1(line)));
        emit headerRead(i, count);
    }
    return Outcome::Done;
}

bool StoredDataReader::waitForQuiet()
{
    SerialPort& port = m_link.port();
    for (int round = 1; round <= kMaxQuietRounds; ++round) {
        // Emptying the buffer before the wait means the count below covers just the bytes of this
        // one second.
        port.DiscardInBuffer();
        m_link.WaitTicks(1, kQuietTickMs);
        // Checked before the buffer count, since a lost device would otherwise pass for a silent
        // one.
        if (!port.PortOpen() || port.DeviceLost()) return false;
        if (port.InBufferCount() == 0) break;
    }
    return true;
}

// The count usually comes in the read that holds the acknowledgement; on a slow line its rest is
// waited for. A count line that is not four digits is a damaged answer rather than "no records".
StoredDataReader::Outcome StoredDataReader::readRecordCount(QByteArray answer, int& count)
{
    SerialPort& port = m_link.port();
    port.SetInputLen(0);
    // The answer handed in already came from a read, so the number written to the log starts at 1.
    int reads = 1;
    while (answer.size() < kAcknowledgementLength + kCountLineLength) {
        const Wait wait = m_link.WaitForInput(1, m_stop, kCountLineWaitMs);
        if (wait == Wait::Stopped) return Outcome::Stopped;
        if (wait == Wait::PortFailed) return Outcome::LinkError;
        // Running out of time is not an error here; the format check below judges what has come
        // and logs it if it is too short.
        if (wait == Wait::TimedOut) break;
        answer += port.Input();
        ++reads;
    }
    const QString text = QString::fromLatin1(answer);
    if (!IsRecordCountLine(text.mid(kAcknowledgementLength, kCountLineLength)))
        return failWithLog(kCountLog, answer, reads);
    // The parser gets the whole answer, acknowledgement included, not the six characters checked
    // above.
    count = ParseRecordCount(text);
    return Outcome::Done;
}

StoredDataReader::Outcome StoredDataReader::readHeaderLine(QByteArray& line)
{
    SerialPort& port = m_link.port();
    // Counts over the whole line and is not reset when a character arrives. Ten empty reads are
    // tolerated and the eleventh ends the line.
    int emptyReads = 0;
    while (!line.endsWith(kLineEnd)) {
        const Wait wait = m_link.WaitForInput(1, m_stop, kHeaderCharacterWaitMs);
        if (wait == Wait::Stopped) return Outcome::Stopped;
        if (wait == Wait::PortFailed) return Outcome::LinkError;
        const QByteArray character = wait == Wait::Arrived ? port.Input() : QByteArray();
        if (character.isEmpty()) {
            if (++emptyReads > kHeaderEmptyReads) return failWithLog(kHeaderLineLog, line, emptyReads);
            continue;
        }
        line += character;
        // The length includes CR LF: a line of 100 characters passes, one of 101 fails even if it
        // ends properly.
        if (line.size() > kMaxLineLength) return failWithLog(kHeaderLineLog, line, line.size());
    }
    // A header that lost characters would read the wrong record under the wrong name.
    if (!IsCompleteHeaderLine(QString::fromLatin1(line))) return failWithLog(kHeaderLineLog, line, emptyReads);
    return Outcome::Done;
}

// Reads one record into the table. DataCount is set to the full number before anything is
// received, so the rows match it only when the result is Done. With no samples announced, the
// command is still sent but no line is awaited.
StoredDataReader::Outcome StoredDataReader::ReadRecord(const RecordHeader& header)
{
    const qint32 n = SampleCount(header);
    MeasurementTable& table = m_state.Table;
    table.Allocate(n);
    table.DataCount = n;
    if (!runMode()) return inventSamples(n);

    // The plus sign joins a character to a byte array, so identifier "0003" is sent as "00003".
    if (m_link.SendCommand('J', '0' + header.identifier.toLatin1()) != Exchange::Acknowledged)
        return Outcome::LinkError;
    m_link.port().SetInputLen(1);
    std::vector<QByteArray> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (qint32 j = 1; j <= n; ++j) {
        QByteArray line;
        if (const Outcome outcome = readDataLine(line); outcome != Outcome::Done) return outcome;
        lines.push_back(line);
        emit sampleRead(j, n);
    }
    // Parsing waits until every line has arrived, so a stop or a failure midway puts no received
    // values into the table. Table rows count from 1 and the vector from 0, so row 1 comes from
    // lines[0].
    for (qint32 j = 1; j <= n; ++j)
        ParseDataRecord(table, QString::fromLatin1(lines[static_cast<std::size_t>(j - 1)]), j);
    return Outcome::Done;
}

StoredDataReader::Outcome StoredDataReader::readDataLine(QByteArray& line)
{
    SerialPort& port = m_link.port();
    // A CR LF that comes too early stays in the line and reading goes on: one that ends at
    // character 10 does not finish the line, one that ends at character 25 does.
    while (!(line.endsWith(kLineEnd) && line.size() >= kMinDataLineLength)) {
        // Starts afresh for each character, unlike the count in readHeaderLine, and counts only
        // reads that were announced as arrived but delivered nothing. A single timeout ends the
        // record at once.
        int emptyReads = 0;
        QByteArray character;
        while (character.isEmpty()) {
            const Wait wait = m_link.WaitForInput(1, m_stop, kDataCharacterWaitMs);
            if (wait == Wait::Stopped) return Outcome::Stopped;
            if (wait == Wait::PortFailed) return Outcome::LinkError;
            if (wait == Wait::TimedOut) return failWithLog(kDataReadLog, line, line.size());
            character = port.Input();
            if (character.isEmpty() && ++emptyReads > kDataEmptyReads)
                return failWithLog(kDataReadLog, line, line.size());
        }
        line += character;
        if (line.size() > kMaxLineLength) return failWithLog(kDataLineLog, line, line.size());
    }
    return Outcome::Done;
}

// Always yields LinkError, so callers can return its result directly. What count means depends on
// the caller: reads made, empty reads or the length of the line.
StoredDataReader::Outcome StoredDataReader::failWithLog(const char* commandName, const QByteArray& received,
                                                        qsizetype count)
{
    m_link.ConfirmInstrument();
    m_link.WriteErrorLog(QString::fromLatin1(commandName), received, static_cast<int>(count));
    return Outcome::LinkError;
}

void StoredDataReader::inventHeaders(QList<RecordHeader>& headers)
{
    const QDateTime now = m_platform.clock.now();
    const QString date = m_platform.locale.formatShortDate(now.date());
    for (int i = 1; i <= kDebugRecordCount; ++i) {
        // Record 1 starts at the present time and record 10 starts 9 x 5184 = 46656 ms later. The
        // time wraps at midnight while the date stays that of the first record.
        const auto offsetMs = std::llround((i - 1) * kDebugRecordSpacingDays * kMillisecondsPerDay);
        const auto samples = static_cast<int>(std::floor(m_random.next() * kDebugSampleCounts));
        // The number is padded to four digits, "0001" to "0010", and follows the empty entry
        // ReadHeaders put at index 0.
        headers.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), date,
                        InstrumentTimeText(now.time().addMSecs(offsetMs)), QString::number(samples), kDebugKFactor});
    }
    emit recordCountRead(kDebugRecordCount);
}

// One made-up sample per tick of the window's timer.
StoredDataReader::Outcome StoredDataReader::inventSamples(qint32 count)
{
    MeasurementTable& table = m_state.Table;
    QEventLoop tick;
    // The local event loop takes its connection with it when it is destroyed, so repeated calls do
    // not pile up connections on the shared timer.
    connect(&m_timer1, &QTimer::timeout, &tick, &QEventLoop::quit);
    m_timer1.start(kTimer1DesignIntervalMs);
    for (qint32 j = 1; j <= count; ++j) {
        // Events are handled while this waits, so a stop can be requested meanwhile; it is checked
        // before the sample is written.
        tick.exec();
        if (stopRequested()) {
            m_timer1.stop();
            return Outcome::Stopped;
        }
        const auto i = static_cast<std::size_t>(j);
        table.TimeData[i] = InstrumentTimeText(m_platform.clock.now().time());
        table.RelativeCData[i] = std::floor(m_random.next() * kDebugRelativeValues);
        table.MassCData[i] = m_random.next() * kDebugMassRange;
        // A running sum that reads the row before, so row 0 must exist and supplies the starting
        // value. From 0, values of 40 and 25 give 40 and 65.
        table.RelativeIntegratedData[i] = table.RelativeIntegratedData[i - 1] + table.RelativeCData[i];
        emit sampleRead(j, count);
    }
    m_timer1.stop();
    return Outcome::Done;
}

// No path means the record is not to be saved, either because its header gives no usable file
// name, which is reported, or because the user declined to overwrite.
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
    // The question appears only when the file exists, and any answer but OK counts as a refusal.
    if (QFileInfo::exists(path) && ShowMessage(m_platform.messages, ResString(m_state, kStrOverwriteQuestion),
                                               MsgButtons::OkCancel, MsgIcon::None, title) != MsgAnswer::Ok)
        return std::nullopt;
    return path;
}

// Date and K-factor come from the header but the samples from the shared table, which holds
// whichever record was read last.
bool StoredDataReader::SaveRecord(const RecordHeader& header, const QString& path)
{
    return SaveDataFile(m_state, m_platform, path, header.startDate, header.kFactor, m_state.Table.DataCount,
                        FiveColumnLayout);
}

}  // namespace tarvelo
