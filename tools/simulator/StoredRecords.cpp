/*
 * Supplies the records the simulated instrument holds, read from a text file or built in. A line
 * of the file either describes a record or, when it begins with "|", adds a literal data line to
 * the record described last, so the order of lines matters. The first bad line makes load() fail
 * as a whole, with the path and line number in the error.
 */
#include "StoredRecords.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace tarvelo::sim {

namespace {

QString DefaultId(size_t index)
{
    // Numbered from one: index 0 gives "0001".
    return QString::number(index + 1).rightJustified(4, QLatin1Char('0'));
}

}  // namespace

std::optional<StoredRecords> StoredRecords::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    StoredRecords stored;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QByteArray raw = file.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
        // Tested on the untrimmed bytes, so spaces after the bar stay part of the data line, and a
        // "#" there does not start a comment.
        if (raw.startsWith('|')) {
            if (stored.m_records.empty()) {
                *error = QStringLiteral("%1:%2: data line before any record").arg(path).arg(lineNumber);
                return std::nullopt;
            }
            stored.m_records.back().dataLines << raw.mid(1);
            continue;
        }
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;

        QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        StoredRecord record;
        record.id = DefaultId(stored.m_records.size());
        // The identifier is optional and is told from a date by the missing slash. "2025/05/17
        // 13:45:00 120" as the third record gets 0003, because default identifiers follow the
        // position among all records, including those with one of their own.
        if (!fields.isEmpty() && !fields[0].contains(QLatin1Char('/'))) record.id = fields.takeFirst();
        // Starts false so that a line with too few fields fails the check below, while the
        // interval starts true because it may be left out.
        bool countOk = false;
        bool intervalOk = true;
        if (fields.size() >= 3) {
            record.start =
                QDateTime::fromString(fields[0] + QLatin1Char(' ') + fields[1], QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            record.sampleCount = fields[2].toInt(&countOk);
            if (fields.size() >= 4) record.intervalSeconds = fields[3].toInt(&intervalOk);
            if (fields.size() >= 5) record.kFactorText = fields[4];
        }
        // Four characters and at most 99999 samples are what the header line has room for. The
        // interval has to be at least a second, so that sample times advance.
        if (record.id.size() != 4 || !record.start.isValid() || !countOk || record.sampleCount < 0 ||
            record.sampleCount > 99999 || !intervalOk || record.intervalSeconds < 1 || fields.size() > 5) {
            *error = QStringLiteral("%1:%2: not a record: %3").arg(path).arg(lineNumber).arg(line);
            return std::nullopt;
        }
        stored.m_records.push_back(record);
    }
    return stored;
}

StoredRecords StoredRecords::defaults()
{
    StoredRecords stored;
    const auto add = [&](const char* start, int count, int interval, const char* kFactor) {
        StoredRecord record;
        record.id = DefaultId(stored.m_records.size());
        record.start = QDateTime::fromString(QString::fromLatin1(start), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        record.sampleCount = count;
        record.intervalSeconds = interval;
        record.kFactorText = QString::fromLatin1(kFactor);
        stored.m_records.push_back(record);
    };
    add("2025/05/17 13:45:00", 120, 10, "1.2");
    add("2025/05/18 09:30:00", 60, 60, "1.2");
    // This one crosses midnight: 45 samples at 2 s from 23:59:30 end at 00:01:00.
    add("2025/05/20 23:59:30", 45, 2, "1.5");
    return stored;
}

// With duplicate identifiers the first record wins. The pointer refers to the element inside
// m_records, so it must not be used after that container changes or is gone.
const StoredRecord* StoredRecords::find(const QString& id) const
{
    for (const StoredRecord& record : m_records)
        if (record.id == id) return &record;
    return nullptr;
}

}  // namespace tarvelo::sim
