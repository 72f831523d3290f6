#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo::sim {

// A measurement the instrument made on its own and keeps in its memory.
struct StoredRecord {
    QString id;
    QDateTime start;
    int sampleCount = 0;
    int intervalSeconds = 10;
    QString kFactorText = QStringLiteral("1.2");
    QList<QByteArray> dataLines;  // given lines without CR LF; empty: generated from the profile
};

// The records file, one record a line:
//   [ID] yyyy/mm/dd hh:mm:ss COUNT [INTERVAL_SECONDS [KFACTOR]]
// ID is four characters (default 0001, 0002, ... in file order), KFACTOR the header's form ("1.2").
// Lines beginning with "|" after a record are its data lines, sent as they stand with CR LF added,
// instead of generated ones; the header still shows COUNT. Blank lines and "#" lines are skipped.
class StoredRecords {
public:
    static std::optional<StoredRecords> load(const QString& path, QString* error);
    // Three records: 2025/05/17 13:45:00 with 120 samples of 10 s, and two more.
    static StoredRecords defaults();

    const std::vector<StoredRecord>& records() const { return m_records; }
    const StoredRecord* find(const QString& id) const;

private:
    std::vector<StoredRecord> m_records;
};

}  // namespace tarvelo::sim
