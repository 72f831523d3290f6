#include "measure/RecoveryFile.h"

#include "common/JoinPath.h"
#include "common/NumberText.h"

#include <QFileInfo>
#include <QLocale>

#include <array>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvelo {
namespace {

const QString kFileName = QStringLiteral("Tarvelo.recovery");
// A damaged file is kept as Tarvelo.recovery.damaged, then .damaged-2 and so on: never over an
// earlier one.
const QString kSetAsideSuffix = QStringLiteral(".damaged");
constexpr int kSetAsideNames = 100;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// The number after the comma is the layout of the lines below it.
const QByteArray kTitleLine = QByteArrayLiteral("Tarvelo recovery file,1");
const QByteArray kDateKey = QByteArrayLiteral("Date,");
const QByteArray kKFactorKey = QByteArrayLiteral("K Factor,");
const QByteArray kStartKey = QByteArrayLiteral("Start,");
constexpr qsizetype kHeaderLines = 4;
constexpr qsizetype kSampleFields = 7;
// The longest measurement writes a few megabytes; a file far beyond that is not one of ours and is
// not read into memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

using Values = std::vector<double> MeasurementTable::*;
// The six numeric columns after the time, in the order of a data file's seven-column layout.
constexpr std::array<Values, 6> kValueColumns{&MeasurementTable::RelativeCData,
                                              &MeasurementTable::MassCData,
                                              &MeasurementTable::MassTWAData,
                                              &MeasurementTable::MassSTELData,
                                              &MeasurementTable::RelativeIntegratedData,
                                              &MeasurementTable::MassIntegratedData};
// The same columns of a sample that is written.
constexpr std::array<double Sample::*, 6> kSampleValues{
    &Sample::relativeC,          &Sample::massC,         &Sample::massTWA, &Sample::massSTEL,
    &Sample::relativeIntegrated, &Sample::massIntegrated};

// A line end inside a text would start a new line, a comma inside the time a new column.
QString singleField(QString text, bool commaEndsIt)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || (commaEndsIt && c == u',')) c = u' ';
    }
    return text;
}

// The shortest text that reads back as the same double, so a recovered measurement saves exactly as
// the measurement itself would have.
QByteArray exactNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// The start time must be valid: an invalid QDateTime turns into an empty text, and readHeader()
// then rejects the whole file.
QByteArray headerText(const RecoveryHeader& header)
{
    QByteArray text = kTitleLine + kLineEnd;
    text += kDateKey + singleField(header.dateText, false).toUtf8() + kLineEnd;
    text += kKFactorKey + singleField(header.kFactorText, false).toUtf8() + kLineEnd;
    text += kStartKey + header.started.toString(Qt::ISODateWithMs).toUtf8() + kLineEnd;
    return text;
}

QByteArray sampleLine(const Sample& sample)
{
    QByteArray line = singleField(sample.timeText, true).toUtf8();
    for (const auto value : kSampleValues) line += ',' + exactNumber(sample.*value);
    return line + kLineEnd;
}

// Rows count from 1 and index i itself must exist, so row 3 needs a column of at least four
// entries.
bool holdsSample(const MeasurementTable& table, qint32 i)
{
    if (i < 1 || i > table.Capacity()) return false;
    for (const Values column : kValueColumns) {
        if (static_cast<std::size_t>(i) >= (table.*column).size()) return false;
    }
    return true;
}

// The new file's name must survive a power cut too, not only its contents.
void syncFolderOf(const QString& path)
{
#if !defined(Q_OS_WIN)
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    // Best effort: a folder that cannot be opened does not make start() fail.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

// flush() only hands QFile's buffer to the operating system; the call after it makes the system
// write to the disk. fdatasync may skip the modification time but still writes the new file size,
// without which an appended line could not be read back.
bool syncToDisk(QFile& file)
{
    if (!file.flush()) return false;
#if defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A key with nothing after it still gives an empty text; only a line without the key gives
// std::nullopt.
std::optional<QString> valueAfter(const QByteArray& line, const QByteArray& key)
{
    if (!line.startsWith(key)) return std::nullopt;
    return QString::fromUtf8(line.mid(key.size()));
}

std::optional<RecoveryHeader> readHeader(const QList<QByteArray>& lines)
{
    if (lines[0] != kTitleLine) return std::nullopt;
    const auto date = valueAfter(lines[1], kDateKey);
    const auto kFactor = valueAfter(lines[2], kKFactorKey);
    const auto start = valueAfter(lines[3], kStartKey);
    if (!date || !kFactor || !start) return std::nullopt;
    RecoveryHeader header{*date, *kFactor, QDateTime::fromString(*start, Qt::ISODate)};
    if (!header.started.isValid()) return std::nullopt;
    return header;
}

// A file cut off inside its header: nothing to save when what is there is the beginning of a header.
bool beginsLikeAHeader(const QList<QByteArray>& lines, const QByteArray& tail)
{
    const std::array<QByteArray, kHeaderLines> keys{kTitleLine, kDateKey, kKFactorKey, kStartKey};
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k == 0 ? lines[k] != kTitleLine : !lines[k].startsWith(keys[static_cast<std::size_t>(k)])) return false;
    }
    // Without one whole line the tail decides: "Tarv" is the beginning of the title line, and so
    // is the empty tail of an empty file.
    return !lines.isEmpty() || kTitleLine.startsWith(tail);
}

// Can leave row i partly filled when a later field does not parse; read() then drops the whole
// table.
bool readSample(MeasurementTable& table, const QByteArray& line, qint32 i)
{
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != kSampleFields) return false;
    const auto k = static_cast<std::size_t>(i);
    table.TimeData[k] = QString::fromUtf8(fields[0]);
    for (std::size_t c = 0; c < kValueColumns.size(); ++c) {
        const auto value = StrictNumber(QString::fromLatin1(fields[static_cast<qsizetype>(c) + 1]));
        if (!value) return false;
        (table.*kValueColumns[c])[k] = *value;
    }
    return true;
}

}  // namespace

RecoveryFile::RecoveryFile(QString path) : m_path(std::move(path)) {}

RecoveryFile::~RecoveryFile()
{
    close();
}

QString RecoveryFile::PathIn(const QString& appPath)
{
    return appPath.isEmpty() ? QString() : JoinPath(appPath, kFileName);
}

bool RecoveryFile::start(const RecoveryHeader& header)
{
    close();
    m_failed = false;
    m_failure.clear();
    m_file.setFileName(m_path);
    if (m_path.isEmpty()) return fail(QStringLiteral("there is no application folder"));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(m_file.errorString());
    syncFolderOf(m_path);
    return writeSynced(headerText(header));
}

bool RecoveryFile::append(const Sample& sample)
{
    if (m_failed || !m_file.isOpen()) return false;
    // A file whose folder has gone still takes data, which no later start would ever find.
    if (!QFileInfo::exists(m_path)) return fail(QStringLiteral("the file or its folder was removed"));
    return writeSynced(sampleLine(sample));
}

bool RecoveryFile::append(const MeasurementTable& table, qint32 i)
{
    return holdsSample(table, i) && append(SampleOf(table, i));
}

bool RecoveryFile::writeSynced(const QByteArray& bytes)
{
    if (m_file.write(bytes) == bytes.size() && syncToDisk(m_file)) return true;
    return fail(m_file.errorString());
}

bool RecoveryFile::fail(const QString& why)
{
    m_failed = true;
    m_failure = why;
    m_file.close();
    return false;
}

void RecoveryFile::close()
{
    if (m_file.isOpen()) m_file.close();
}

// Closes first because an open handle can keep Windows from deleting the file. An empty path
// counts as no file.
bool RecoveryFile::remove()
{
    close();
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) return true;
    return QFile::remove(m_path);
}

std::optional<QString> RecoveryFile::setAside()
{
    close();
    for (int n = 1; n <= kSetAsideNames; ++n) {
        const QString name = m_path + kSetAsideSuffix + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        // A rename never replaces a file that is there already.
        if (QFileInfo::exists(name)) continue;
        QFile file(m_path);
        if (file.rename(name)) return name;
        m_failure = file.errorString();
        return std::nullopt;
    }
    m_failure = QStringLiteral("every name for a damaged file is taken");
    return std::nullopt;
}

RecoveryFile::ReadResult RecoveryFile::read() const
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) return {Status::Missing, std::nullopt};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > kMaxFileBytes)
        return {Status::Damaged, std::nullopt};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {Status::Damaged, std::nullopt};

    // Only what ends with a line end was written whole; a crash can leave the start of a line.
    const qsizetype lastEnd = bytes.lastIndexOf(kLineEnd);
    const qsizetype completeBytes = lastEnd < 0 ? 0 : lastEnd + kLineEnd.size();
    const QByteArray tail = bytes.mid(completeBytes);
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < completeBytes;) {
        const qsizetype end = bytes.indexOf(kLineEnd, at);
        lines.append(bytes.mid(at, end - at));
        at = end + kLineEnd.size();
    }

    if (lines.size() < kHeaderLines)
        return {beginsLikeAHeader(lines, tail) ? Status::NothingToSave : Status::Damaged, std::nullopt};
    const std::optional<RecoveryHeader> header = readHeader(lines);
    if (!header) return {Status::Damaged, std::nullopt};
    const auto count = static_cast<qint32>(lines.size() - kHeaderLines);
    if (count == 0) return {Status::NothingToSave, std::nullopt};

    RecoveredMeasurement recovered{*header, {}, !tail.isEmpty()};
    MeasurementTable& table = recovered.table;
    table.Allocate(count);
    qint32 read = 0;
    while (read < count && readSample(table, lines[kHeaderLines + read], read + 1)) ++read;
    // The samples before a damaged line are as good as ever; only what follows it is lost.
    if (read == 0) return {Status::Damaged, std::nullopt};
    recovered.damagedAfter = read < count;
    table.DataCount = read;
    table.KFactorData[1] = header->kFactorText;
    return {Status::Recovered, std::move(recovered)};
}

void RemoveRecoveryFile(const ApplicationState& state)
{
    if (state.RecoveryPending) return;
    RecoveryFile(RecoveryFile::PathIn(state.AppPath)).remove();
}

}  // namespace tarvelo
