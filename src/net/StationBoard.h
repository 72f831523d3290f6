#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvelo {

// What a watcher knows of each station under a prefix: its status and its newest sample. A sample
// that comes again (QoS 1 can deliver one twice after a reconnect) or late, behind a newer one of
// its measurement, is not taken.
class StationBoard {
public:
    explicit StationBoard(QString prefix) : m_prefix(std::move(prefix)) {}

    // The station whose entry changed, or an empty name when the message changed nothing.
    QString take(const QByteArray& topic, const QByteArray& payload);

    QStringList stations() const { return m_stations.keys(); }
    // One line per station, in name order: status, sample number, time, values, alarms.
    QStringList lines() const;
    // The station's entry for scripts: station, status, and the newest sample's fields.
    QJsonObject entry(const QString& station) const;

private:
    struct Station {
        QString status;
        QString measurement;  // the start time that names the measurement of the newest sample
        QJsonObject sample;
        QJsonArray alarms;
    };

    QString m_prefix;
    QMap<QString, Station> m_stations;
};

}  // namespace tarvelo
