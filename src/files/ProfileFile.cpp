#include "files/ProfileFile.h"

#include "files/LineReader.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tarvelo {
namespace {

// Values are cut where the profile API of the first version cut them, with its buffer of 1024.
constexpr qsizetype kMaximumValueLength = 1023;

// The lines of an existing file; std::nullopt, with the system's reason, when it cannot be read.
std::optional<QStringList> readLines(const QString& path, QString& failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
        return std::nullopt;
    }
    LineReader reader(file);
    QStringList lines;
    while (const auto bytes = reader.next()) lines.append(QString::fromLocal8Bit(*bytes));
    if (reader.failed()) {
        failure = file.errorString();
        return std::nullopt;
    }
    return lines;
}

std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0) return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

// The position of the "=" of an entry line; comments and lines without one are no entries.
std::optional<qsizetype> entryEquals(const QString& line)
{
    if (line.trimmed().startsWith(u';')) return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    return equals;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: its header, the first entry with the key, and the line after its
// last non-empty line, where a new key goes.
struct Place {
    qsizetype header = -1;
    qsizetype entry = -1;
    qsizetype end = -1;
};

// The first section of that name, and the first entry of that key in it, as the profile API reads.
Place locate(const QStringList& lines, const QString& section, const QString& key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (place.header >= 0) {
            if (name) break;
            if (!lines[i].trimmed().isEmpty()) place.end = i + 1;
            const auto equals = entryEquals(lines[i]);
            if (place.entry < 0 && equals && sameName(lines[i].left(*equals).trimmed(), key)) place.entry = i;
        } else if (name && sameName(*name, section)) {
            place.header = i;
            place.end = i + 1;
        }
    }
    return place;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

}  // namespace

bool WriteProfileEntry(const QString& section, const QString& key, const QString& value, const QString& path)
{
    QString failure;
    return WriteProfileEntry(section, key, value, path, failure);
}

bool WriteProfileEntry(const QString& section, const QString& key, const QString& value, const QString& path,
                       QString& failure)
{
    failure.clear();
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) return false;
    QStringList lines;
    if (QFileInfo::exists(path)) {
        const auto existing = readLines(path, failure);
        if (!existing) return false;
        lines = *existing;
    }

    const QString entry = key + u'=' + value;
    const Place place = locate(lines, section, key);
    if (place.entry >= 0) {
        lines[place.entry] = entry;
    } else if (place.header >= 0) {
        lines.insert(place.end, entry);
    } else {
        lines.append(u'[' + section + u']');
        lines.append(entry);
    }

    QString text;
    for (const QString& line : lines) text += line + QLatin1String("\r\n");
    const QByteArray bytes = text.toLocal8Bit();
    return SaveWholeFile(path, bytes, failure);
}

std::optional<QString> TryReadProfileEntry(const QString& section, const QString& key, const QString& path)
{
    QString failure;
    return TryReadProfileEntry(section, key, path, failure);
}

std::optional<QString> TryReadProfileEntry(const QString& section, const QString& key, const QString& path,
                                           QString& failure)
{
    if (!QFileInfo::exists(path)) return QString();
    const auto lines = readLines(path, failure);
    if (!lines) return std::nullopt;
    const Place place = locate(*lines, section, key);
    if (place.entry < 0) return QString();
    const QString& line = (*lines)[place.entry];
    return line.mid(*entryEquals(line) + 1).trimmed().left(kMaximumValueLength);
}

QString ReadProfileEntry(const QString& section, const QString& key, const QString& path)
{
    return TryReadProfileEntry(section, key, path).value_or(QString());
}

}  // namespace tarvelo
