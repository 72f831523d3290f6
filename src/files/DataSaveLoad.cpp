#include "files/DataSaveLoad.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "files/CsvFields.h"
#include "files/FileMessages.h"
#include "files/LineReader.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace tarvelo {
namespace {

enum class Written { Text, General, FourDecimals, ThreeDecimals };
enum class Read { Text, Lenient, Strict };

struct Column {
    const char* title;
    std::vector<double> MeasurementTable::*values;  // nullptr for the time column, which is text
    Written written;
    Read read;
};

using M = MeasurementTable;

constexpr std::array<Column, 7> kSevenColumns{{
    {"Time", nullptr, Written::Text, Read::Text},
    {"Relative Concentration([CPM])", &M::RelativeCData, Written::General, Read::Lenient},
    {"Mass Concentration([mg/m3])", &M::MassCData, Written::General, Read::Lenient},
    {"Mass Concentration(TWA)([mg/m3])", &M::MassTWAData, Written::FourDecimals, Read::Lenient},
    {"Mass Concentration(STEL)([mg/m3])", &M::MassSTELData, Written::FourDecimals, Read::Lenient},
    {"Relative Concentration(Integrated Value[CPM])", &M::RelativeIntegratedData, Written::General, Read::Strict},
    {"Mass Concentration(Integrated Value[mg/m3])", &M::MassIntegratedData, Written::ThreeDecimals, Read::Strict},
}};

// The stored-data readout has no exposure averages to write.
constexpr std::array<Column, 5> kFiveColumns{
    {kSevenColumns[0], kSevenColumns[1], kSevenColumns[2], kSevenColumns[5], kSevenColumns[6]}};

using Columns = std::span<const Column>;

// Files of an older version: seven columns without the mass integrated value.
constexpr Columns kSixColumns = Columns(kSevenColumns).first(6);

// No measurement has more samples than the stored-data readout's five-digit count allows (a live one
// at most 65,500): a larger count is refused before the table is sized for it.
constexpr double kMostSamples = 99999;

// The keys of the first three lines.
constexpr std::string_view kVersionKey = "Program Ver.";
constexpr std::string_view kDateKey = "Date";
constexpr std::string_view kCountKey = "Data";

// This program writes sample lines of at most about 120 bytes; a spreadsheet that quotes every field,
// writes seventeen digits and adds empty columns stays well below this. A file larger than the
// largest measurement's lines and a margin for the header lines is refused unread; in any other the
// samples are read line by line up to the count line's number, and what follows them is never read.
constexpr qint64 kLongestSampleLineBytes = 1024;
constexpr qint64 kHeaderMarginBytes = 64 * 1024;
constexpr qint64 kLargestFileBytes = static_cast<qint64>(kMostSamples) * kLongestSampleLineBytes + kHeaderMarginBytes;

// The shortest sample line any layout allows is ",,,0,0" and its line end. A count that the rest of
// the file cannot hold at that size is refused before the table is sized for it.
constexpr qint64 kShortestSampleLineBytes = 7;

const QLatin1String kLineEnd("\r\n");

Columns columnsOfLayout(qint16 layout)
{
    switch (layout) {
        case SevenColumnLayout:
            return kSevenColumns;
        case FiveColumnLayout:
            return kFiveColumns;
        default:
            return {};
    }
}

QString titleLine(Columns columns)
{
    QStringList titles;
    for (const Column& column : columns) titles.append(QString::fromLatin1(column.title));
    return titles.join(u',');
}

// The layout whose column titles the line holds, trailing empty columns aside; a file without a
// known title line is read as seven columns.
std::optional<Columns> layoutOfTitle(QByteArrayView line, CsvFields& fields)
{
    for (const Columns columns : {Columns(kSevenColumns), kSixColumns, Columns(kFiveColumns)}) {
        fields.reset(line);
        const bool matches = std::all_of(columns.begin(), columns.end(), [&](const Column& column) {
            const auto field = fields.next();
            return field && *field == column.title;
        });
        if (matches && fields.onlyEmptyFieldsLeft()) return columns;
    }
    return std::nullopt;
}

// The file has no quoting of its own: a line end inside a text (a garbled record's time, a header's
// date) would split its line, a comma inside a time would shift every later column, and the file could
// not be opened again. Those characters are written as blanks; every other one as it stands. Only a
// text that the reader would take for a spreadsheet's quoted field, or whose trailing commas it
// would take for empty columns, is written in quotes, so that it reads back as it was.
QString textField(QString text, bool commaEndsIt)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || (commaEndsIt && c == u',')) c = u' ';
    }
    if (!text.startsWith(u'"') && !text.endsWith(u',')) return text;
    return u'"' + text.replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString cellText(const MeasurementTable& table, const Column& column, qint32 i)
{
    switch (column.written) {
        case Written::Text:
            return textField(table.TimeData[i], true);
        case Written::General:
            return GeneralNumberForm((table.*column.values)[i]);
        case Written::FourDecimals:
            return FixedDecimalsForm((table.*column.values)[i], 4);
        case Written::ThreeDecimals:
            return FixedDecimalsForm((table.*column.values)[i], 3);
    }
    return {};
}

bool holdsSamples(const MeasurementTable& table, Columns columns, qint32 count)
{
    for (const Column& column : columns) {
        const std::size_t size = column.values ? (table.*column.values).size() : table.TimeData.size();
        if (static_cast<std::size_t>(count) >= size) return false;
    }
    return true;
}

// The K-factor line's value: the K-factor divided by 1000. A measurement whose records carry no
// K-factor, or that ended before its first sample, has none, and its line stays empty (the line
// is not read back); any other text that is no number is refused.
std::optional<QString> kFactorLine(const QString& kFactorText)
{
    if (kFactorText.trimmed().isEmpty()) return QString();
    const auto kFactor = StrictNumber(kFactorText);
    if (!kFactor) return std::nullopt;
    return GeneralNumberForm(*kFactor / 1000);
}

// Why the file could not be written, in the language of the state; none when it was.
std::optional<QString> writeDataFile(const ApplicationState& state, const QString& path, const QString& dateText,
                                     const QString& kFactorText, qint32 count, qint16 layout)
{
    const auto kFactor = kFactorLine(kFactorText);
    if (!kFactor) return ResString(state, kStrCauseKFactorNoNumber).arg(kFactorText);
    const Columns columns = columnsOfLayout(layout);
    if (count < 0 || !holdsSamples(state.Table, columns, count))
        return ResString(state, kStrCauseFewerSamplesToSave).arg(count);

    const auto key = [](std::string_view name) { return QLatin1String(name.data(), qsizetype(name.size())) + u','; };
    QString text = key(kVersionKey) + VersionTag() + kLineEnd;
    text += key(kDateKey) + textField(dateText, false) + kLineEnd;
    text += key(kCountKey) + GeneralNumberForm(count) + kLineEnd;
    text += QLatin1String("K Factor,") + *kFactor + kLineEnd;
    if (!columns.empty()) {
        text += titleLine(columns) + kLineEnd;
        for (qint32 i = 1; i <= count; ++i) {
            for (const Column& column : columns) {
                if (&column != &columns.front()) text += u',';
                text += cellText(state.Table, column, i);
            }
            text += kLineEnd;
        }
    }

    const QByteArray bytes = text.toLocal8Bit();
    QString failure;
    if (SaveWholeFile(path, bytes, failure)) return std::nullopt;
    return failure;
}

// Sizes the seven arrays a data file fills. The K-factor texts are not part of the file and stay.
void sizeSampleArrays(MeasurementTable& table, qint32 n)
{
    const auto size = static_cast<std::size_t>(n) + 1;
    table.TimeData.assign(size, TimeText());
    for (const Column& column : kSevenColumns) {
        if (column.values) (table.*column.values).assign(size, 0.0);
    }
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view asStringView(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

QString decoded(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The numbers are read on the line's own bytes; only a strict field with other characters than ASCII
// (a blank of another script around the number) goes through Qt's text, whose trimming knows them.
std::optional<double> strictField(std::string_view field)
{
    return isAscii(field) ? StrictNumber(field) : StrictNumber(decoded(field));
}

// A field that is a plain number up to its comma, as this program writes every one, is read in place;
// any other goes the general way.
std::optional<double> plainNumberField(CsvFields& fields)
{
    const std::string_view rest = fields.rest();
    const auto number = ReadLeadingDecimal(rest);
    if (!number || (number->length < rest.size() && rest[number->length] != ',')) return std::nullopt;
    fields.skip(number->length);
    return number->value;
}

bool readSample(MeasurementTable& table, Columns columns, CsvFields& fields, qint32 i)
{
    for (const Column& column : columns) {
        if (column.read != Read::Text)
            if (const auto value = plainNumberField(fields)) {
                (table.*column.values)[i] = *value;
                continue;
            }
        const auto field = fields.next();
        if (!field) return false;
        switch (column.read) {
            case Read::Text:
                table.TimeData[i] = isAscii(*field) ? TimeText::fromLatin1(*field) : TimeText(decoded(*field));
                break;
            case Read::Lenient:
                (table.*column.values)[i] = LenientNumber(*field, true);
                break;
            case Read::Strict: {
                const auto value = strictField(*field);
                if (!value) return false;
                (table.*column.values)[i] = *value;
                break;
            }
        }
    }
    return true;
}

using Cause = DataFileFailure::Cause;

DataFileFailure failure(Cause cause, qint64 number = 0)
{
    return DataFileFailure{cause, number, QString()};
}

// The header lines: a key, a comma and the value. Spreadsheets may quote the value and add empty
// columns after it; a value that is neither is the whole text after the first comma.
class DataFileReader {
public:
    explicit DataFileReader(QFile& file) : m_file(file), m_lines(file) {}

    std::optional<QByteArrayView> line()
    {
        const auto next = m_lines.nextView();
        if (next) ++m_lineNumber;
        return next;
    }
    // The number of the line read last, counted from 1.
    qint64 lineNumber() const { return m_lineNumber; }

    // Why there is no next line: a read error, or the end of the file.
    DataFileFailure missingLine(Cause atTheEnd, qint64 number) const
    {
        if (m_lines.failed()) return DataFileFailure{Cause::System, 0, m_file.errorString()};
        return failure(atTheEnd, number);
    }

    std::optional<QString> headerValue(QByteArrayView line)
    {
        const qsizetype comma = line.indexOf(',');
        if (comma < 0) return std::nullopt;
        const QByteArrayView rest = line.sliced(comma + 1);
        m_fields.reset(rest);
        const auto first = m_fields.next();
        if (first && m_fields.onlyEmptyFieldsLeft()) return decoded(*first);
        return decoded(asStringView(rest));
    }

    // Whether the line's first field is the key this program writes, quoted by a spreadsheet or not.
    bool hasKey(QByteArrayView line, std::string_view key)
    {
        m_fields.reset(line);
        const auto first = m_fields.next();
        return first && *first == key;
    }

    CsvFields& fields() { return m_fields; }
    qint64 remainingBytes() const { return m_file.size() - m_lines.consumed(); }

private:
    QFile& m_file;
    LineReader m_lines;
    CsvFields m_fields;
    qint64 m_lineNumber = 0;
};

// A spreadsheet saving in a language that writes decimal commas separates the fields with semicolons:
// the first line then has a semicolon where its comma should be.
DataFileFailure firstLineFailure(QByteArrayView line)
{
    return failure(line.contains(';') ? Cause::Semicolons : Cause::NotADataFile);
}

QByteArrayView withoutByteOrderMark(QByteArrayView line)
{
    return line.startsWith("\xEF\xBB\xBF") ? line.sliced(3) : line;
}

// Fills the table as the lines come, so a failure leaves what was read before it. A file whose three
// key lines are not those of a data file is told as such, whatever stopped the reading.
std::optional<DataFileFailure> readDataFile(ApplicationState& state, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return DataFileFailure{Cause::System, 0, file.errorString()};
    if (file.isSequential()) return failure(Cause::NotARegularFile);
    if (file.size() > kLargestFileBytes) return failure(Cause::TooLarge, file.size());
    DataFileReader reader(file);

    const auto version = reader.line();
    if (!version) return reader.missingLine(Cause::NotADataFile, 1);
    // The first line decides before anything of the file is taken, as it does for the desktop's
    // type of data files: another program's file leaves the data on screen as they were.
    if (!IsTarveloFirstLine(*version)) return firstLineFailure(*version);
    bool dataFileKeys = true;  // so far: the date and count lines' keys follow
    const auto foreignOr = [&](DataFileFailure other) { return dataFileKeys ? other : failure(Cause::NotADataFile); };

    const auto dateLine = reader.line();
    if (!dateLine) return foreignOr(reader.missingLine(Cause::LineMissing, 2));
    dataFileKeys = dataFileKeys && reader.hasKey(*dateLine, kDateKey);
    const auto date = reader.headerValue(*dateLine);
    if (!date) return foreignOr(failure(Cause::DamagedLine, reader.lineNumber()));
    state.LoadedDataDate = *date;

    const auto countLine = reader.line();
    if (!countLine) return foreignOr(reader.missingLine(Cause::LineMissing, 3));
    dataFileKeys = dataFileKeys && reader.hasKey(*countLine, kCountKey);
    const auto countText = reader.headerValue(*countLine);
    if (!countText) return foreignOr(failure(Cause::DamagedLine, reader.lineNumber()));
    const double count = RoundHalfEven(LenientNumber(*countText, true));
    if (!(count >= 0)) return foreignOr(failure(Cause::DamagedLine, reader.lineNumber()));
    if (count > kMostSamples) return foreignOr(failure(Cause::TooManySamples));
    if (count > (reader.remainingBytes() + 1) / kShortestSampleLineBytes)
        return foreignOr(failure(Cause::FewerSamples, static_cast<qint64>(count)));
    const auto n = static_cast<qint32>(count);
    MeasurementTable& table = state.Table;
    table.DataCount = n;
    sizeSampleArrays(table, n);
    state.LoadedDataColumns = static_cast<qint16>(kSevenColumns.size());

    // The K-factor line is not interpreted, only kept for a save of the opened file; older files
    // have none and their titles follow the count.
    CsvFields& fields = reader.fields();
    auto title = reader.line();
    if (!title) return foreignOr(reader.missingLine(Cause::LineMissing, 4));
    state.LoadedKFactorLine.clear();
    auto columns = layoutOfTitle(*title, fields);
    if (!columns) {
        state.LoadedKFactorLine = reader.headerValue(*title).value_or(decoded(asStringView(*title)));
        title = reader.line();
        if (!title) return foreignOr(reader.missingLine(Cause::LineMissing, 5));
        columns = layoutOfTitle(*title, fields);
    }
    const Columns sampleColumns = columns.value_or(Columns(kSevenColumns));
    state.LoadedDataColumns = static_cast<qint16>(sampleColumns.size());

    for (qint32 i = 1; i <= n; ++i) {
        const auto line = reader.line();
        if (!line) return foreignOr(reader.missingLine(Cause::FewerSamples, n));
        fields.reset(*line);
        if (!readSample(table, sampleColumns, fields, i))
            return foreignOr(failure(Cause::DamagedLine, reader.lineNumber()));
    }
    return std::nullopt;
}

// The second line of a failed read's message: why, in the language of the state.
QString causeText(const ApplicationState& state, const DataFileFailure& failure)
{
    switch (failure.cause) {
        case Cause::System:
            return failure.system;
        case Cause::NotARegularFile:
            return ResString(state, kStrCauseNotARegularFile);
        case Cause::TooLarge:
            return ResString(state, kStrCauseDataFileTooLarge).arg(failure.number);
        case Cause::NotADataFile:
            return ResString(state, kStrCauseNotADataFile);
        case Cause::Semicolons:
            return ResString(state, kStrCauseSemicolons);
        case Cause::LineMissing:
            return ResString(state, kStrCauseLineMissing).arg(failure.number);
        case Cause::DamagedLine:
            return ResString(state, kStrCauseDamagedLine).arg(failure.number);
        case Cause::TooManySamples:
            return ResString(state, kStrCauseTooManySamples);
        case Cause::FewerSamples:
            return ResString(state, kStrCauseFewerSamples).arg(failure.number);
    }
    return {};
}

// The message of a failed read, in the language of the state.
bool reportOutcome(const ApplicationState& state, Platform& platform, const QString& path,
                   const std::optional<DataFileFailure>& failure)
{
    if (!failure) return true;
    const FileFailure message =
        failure->cause == Cause::Semicolons ? FileFailure::SemicolonSeparated : FileFailure::Load;
    ShowFileFailure(state, platform, message, path, causeText(state, *failure));
    return false;
}

}  // namespace

bool SaveDataFile(const ApplicationState& state, Platform& platform, const QString& path, const QString& dateText,
                  const QString& kFactorText, qint32 count, qint16 layout)
{
    const auto cause = writeDataFile(state, path, dateText, kFactorText, count, layout);
    if (!cause) return true;
    ShowFileFailure(state, platform, FileFailure::Save, path, *cause);
    return false;
}

QString KFactorTextOfLine(const QString& kFactorLine)
{
    if (kFactorLine.trimmed().isEmpty()) return QString();
    return GeneralNumberForm(LenientNumber(kFactorLine, true) * 1000);
}

bool DataFileHolds(qint16 columnCount, const std::vector<double> MeasurementTable::*values)
{
    for (const Columns columns : {Columns(kSevenColumns), kSixColumns, Columns(kFiveColumns)}) {
        if (static_cast<qint16>(columns.size()) != columnCount) continue;
        return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.values == values; });
    }
    return false;
}

bool IsTarveloFirstLine(QByteArrayView line)
{
    line = withoutByteOrderMark(line);
    CsvFields fields;
    fields.reset(line);
    const auto first = fields.next();
    return first && *first == kVersionKey && line.contains(',');
}

bool LoadDataFile(ApplicationState& state, Platform& platform, const QString& path)
{
    return TakeDataFile(state, platform, ReadDataFile(path));
}

DataFileContents ReadDataFile(const QString& path)
{
    ApplicationState read;
    DataFileContents contents;
    contents.path = path;
    contents.failure = readDataFile(read, path);
    contents.table = std::move(read.Table);
    contents.date = std::move(read.LoadedDataDate);
    contents.kFactorLine = std::move(read.LoadedKFactorLine);
    contents.columns = read.LoadedDataColumns;
    return contents;
}

bool TakeDataFile(ApplicationState& state, Platform& platform, DataFileContents contents)
{
    // A read that ended before the count line sized the table leaves the table as it was; the date
    // line is taken once it was read.
    const bool sized = contents.table.Capacity() >= 0;
    if (sized || !contents.date.isEmpty()) state.LoadedDataDate = std::move(contents.date);
    if (sized) {
        // The K-factor texts are not in a data file: those of the live measurement stay.
        contents.table.KFactorData = std::move(state.Table.KFactorData);
        state.Table = std::move(contents.table);
        state.LoadedKFactorLine = std::move(contents.kFactorLine);
        state.LoadedDataColumns = contents.columns;
    }
    return reportOutcome(state, platform, contents.path, contents.failure);
}

}  // namespace tarvelo
