#include "files/DataSaveLoad.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "files/FileMessages.h"
#include "files/LineReader.h"
#include "common/NumberText.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QStringTokenizer>
#include <QStringList>

#include <array>
#include <limits>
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

// The layout whose column titles the line holds; a file without a known title line is read as
// seven columns.
std::optional<Columns> layoutOfTitle(const QString& line)
{
    for (const Columns columns : {Columns(kSevenColumns), kSixColumns, Columns(kFiveColumns)}) {
        if (line == titleLine(columns)) return columns;
    }
    return std::nullopt;
}

// The file has no quoting: a line end inside a text (a garbled record's time, a header's date)
// would split its line, a comma inside a time would shift every later column, and the file could
// not be opened again. Those characters are written as blanks; every other one as it stands.
QString textField(QString text, bool commaEndsIt)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || (commaEndsIt && c == u',')) c = u' ';
    }
    return text;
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

bool writeDataFile(const ApplicationState& state, const QString& path, const QString& dateText,
                   const QString& kFactorText, qint32 count, qint16 layout)
{
    const auto kFactor = kFactorLine(kFactorText);
    if (!kFactor) return false;
    const Columns columns = columnsOfLayout(layout);
    if (count < 0 || !holdsSamples(state.Table, columns, count)) return false;

    QString text = QLatin1String("Program Ver.,") + VersionTag() + kLineEnd;
    text += QLatin1String("Date,") + textField(dateText, false) + kLineEnd;
    text += QLatin1String("Data,") + GeneralNumberForm(count) + kLineEnd;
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
    return SaveWholeFile(path, bytes);
}

// Sizes the seven arrays a data file fills. The K-factor texts are not part of the file and stay.
void sizeSampleArrays(MeasurementTable& table, qint32 n)
{
    const auto size = static_cast<std::size_t>(n) + 1;
    table.TimeData.assign(size, QString());
    for (const Column& column : kSevenColumns) {
        if (column.values) (table.*column.values).assign(size, 0.0);
    }
}

bool readSample(MeasurementTable& table, Columns columns, const QString& line, qint32 i)
{
    // The fields are taken as the line is walked: a long file would otherwise make a list of the
    // fields of every line.
    std::size_t k = 0;
    for (const QStringView field : QStringView(line).tokenize(u',')) {
        if (k == columns.size()) break;
        const Column& column = columns[k++];
        switch (column.read) {
            case Read::Text:
                table.TimeData[i] = field.toString();
                break;
            case Read::Lenient:
                (table.*column.values)[i] = LenientNumber(field, true);
                break;
            case Read::Strict: {
                const auto value = StrictNumber(field);
                if (!value) return false;
                (table.*column.values)[i] = *value;
                break;
            }
        }
    }
    return k == columns.size();
}

class DataFileReader {
public:
    explicit DataFileReader(QFile& file) : m_file(file), m_lines(file) {}

    std::optional<QString> line()
    {
        const auto bytes = m_lines.next();
        if (!bytes) return std::nullopt;
        return QString::fromLocal8Bit(*bytes);
    }

    // The text after the first comma of the next header line.
    std::optional<QString> headerValue()
    {
        const auto text = line();
        if (!text) return std::nullopt;
        const qsizetype comma = text->indexOf(u',');
        if (comma < 0) return std::nullopt;
        return text->mid(comma + 1);
    }

    qint64 remainingBytes() const { return m_file.size() - m_lines.consumed(); }

private:
    QFile& m_file;
    LineReader m_lines;
};

// Fills the table as the lines come, so a failure leaves what was read before it.
bool readDataFile(ApplicationState& state, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return false;
    DataFileReader reader(file);

    if (!reader.headerValue()) return false;  // the version, not used
    const auto date = reader.headerValue();
    if (!date) return false;
    state.LoadedDataDate = *date;

    const auto countText = reader.headerValue();
    if (!countText) return false;
    const double count = RoundHalfEven(LenientNumber(*countText, true));
    if (!(count >= 0 && count <= std::numeric_limits<qint32>::max())) return false;
    if (count > (reader.remainingBytes() + 1) / kShortestSampleLineBytes) return false;
    const auto n = static_cast<qint32>(count);
    MeasurementTable& table = state.Table;
    table.DataCount = n;
    sizeSampleArrays(table, n);

    // The K-factor line is not interpreted, only kept for a save of the opened file; older files
    // have none and their titles follow the count.
    auto title = reader.line();
    if (!title) return false;
    state.LoadedKFactorLine.clear();
    if (!layoutOfTitle(*title)) {
        state.LoadedKFactorLine = title->mid(title->indexOf(u',') + 1);
        title = reader.line();
    }
    if (!title) return false;
    const Columns columns = layoutOfTitle(*title).value_or(Columns(kSevenColumns));

    for (qint32 i = 1; i <= n; ++i) {
        const auto line = reader.line();
        if (!line || !readSample(table, columns, *line, i)) return false;
    }
    return true;
}

}  // namespace

bool SaveDataFile(const ApplicationState& state, Platform& platform, const QString& path, const QString& dateText,
                  const QString& kFactorText, qint32 count, qint16 layout)
{
    if (writeDataFile(state, path, dateText, kFactorText, count, layout)) return true;
    ShowFileFailure(state, platform, FileFailure::Save);
    return false;
}

QString KFactorTextOfLine(const QString& kFactorLine)
{
    if (kFactorLine.trimmed().isEmpty()) return QString();
    return GeneralNumberForm(LenientNumber(kFactorLine, true) * 1000);
}

bool LoadDataFile(ApplicationState& state, Platform& platform, const QString& path)
{
    if (readDataFile(state, path)) return true;
    ShowFileFailure(state, platform, FileFailure::Load);
    return false;
}

}  // namespace tarvelo
