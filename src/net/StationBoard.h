#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

// What a watcher knows of each station under a prefix: its status and its newest sample. A sample
// that comes again (QoS 1 can deliver one twice after a reconnect) or late, behind a newer one of
// its measurement, is not taken. Anyone may publish under the prefix, so what it keeps is bounded:
// a message above kMaxPayloadBytes and a station beyond kMaxStations are not taken, and of each
// message only the fields shown, each cut to a short length.
class StationBoard {
public:
    static constexpr qsizetype kMaxPayloadBytes = 64 * 1024;
    static constexpr qsizetype kMaxStationNameBytes = 256;
    static constexpr qsizetype kMaxStations = 2000;

    enum class Outcome { Changed, Unchanged, TooLarge, TooManyStations };
    struct Taken {
        Outcome outcome = Outcome::Unchanged;
        QString station;  // with Changed
    };

    explicit StationBoard(const QString& prefix) : m_topicStart((prefix + QLatin1Char('/')).toUtf8()) {}

    // What the message did to the board. The payload is not read when it is too large, so the
    // caller may hand over only its size and an empty payload then.
    Taken take(const QByteArray& topic, const QByteArray& payload, qsizetype payloadBytes = -1);

    QStringList stations() const { return m_stations.keys(); }
    qsizetype size() const { return m_stations.size(); }
    // One line per station, in name order, from the first: name, status, sample number, time, values,
    // alarms, every text of a publisher's shown escaped (TerminalSafe).
    QStringList lines(qsizetype first = 0, qsizetype count = -1) const;
    QString line(const QString& station) const;
    // The station's entry for scripts: station, status, and the newest sample's fields.
    QJsonObject entry(const QString& station) const;

private:
    struct Station {
        QString status;
        QString measurement;  // the start time that names the measurement of the newest sample
        std::optional<int> sample;
        QString time;
        QString instrumentTime;
        std::optional<double> cpm, mass, twa, stel;
        QStringList alarms;
        // Made when first asked for after a change: of a thousand stations a terminal shows a few
        // dozen, and only theirs are made.
        mutable QString line;
    };

    static const QString& lineOf(const QString& name, const Station& station);

    QByteArray m_topicStart;  // "<prefix>/"
    QMap<QString, Station> m_stations;
};

}  // namespace tarvelo
