/*
 * Builds a picture of each station from the messages that reach a subscriber. take splits the
 * topic into station and channel, then updates the status, the alarms or the whole newest sample
 * in a map sorted by station name. lines and entry only read that map, one for people and the
 * other for scripts.
 */
#include "net/StationBoard.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvelo {
namespace {

QString Number(const QJsonObject& sample, const char* key, int decimals)
{
    const QJsonValue value = sample.value(QLatin1String(key));
    // A key that is missing or holds no number shows as "-", so it cannot be mistaken for a
    // measured 0.
    return value.isDouble() ? QString::number(value.toDouble(), 'f', decimals) : QStringLiteral("-");
}

QString Names(const QJsonArray& alarms)
{
    QStringList names;
    for (const QJsonValue& alarm : alarms) names << alarm.toString();
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(' '));
}

}  // namespace

QString StationBoard::take(const QByteArray& topic, const QByteArray& payload)
{
    // <prefix>/<station>/<channel>, the station being a single level.
    const QString text = QString::fromUtf8(topic);
    // The slash belongs to the comparison: with the prefix "lab", a topic under "lab2" must not
    // pass.
    if (!text.startsWith(m_prefix + QLatin1Char('/'))) return {};
    const QStringList rest = text.mid(m_prefix.size() + 1).split(QLatin1Char('/'));
    // Exactly station and channel may remain, so "a/b/sample" is refused.
    if (rest.size() != 2 || rest[0].isEmpty()) return {};
    const QString& name = rest[0];
    const QString& channel = rest[1];
    // Handled before the JSON is parsed, because a status is plain text and would come out as an
    // empty object.
    if (channel == QLatin1String("status")) {
        Station& station = m_stations[name];
        // Keeps at most 32 bytes, which bounds what a sender can put into the table.
        station.status = QString::fromUtf8(payload.left(32));
        return name;
    }
    const QJsonObject json = QJsonDocument::fromJson(payload).object();
    if (json.isEmpty()) return {};
    // Replaces the alarms alone, so they can be newer than the sample shown beside them.
    if (channel == QLatin1String("alarm")) {
        m_stations[name].alarms = json.value(QLatin1String("alarms")).toArray();
        return name;
    }
    // Other channels, such as measurement, end here before the map is touched and create no
    // station.
    if (channel != QLatin1String("sample")) return {};
    Station& station = m_stations[name];
    const QString measurement = json.value(QLatin1String("measurement")).toString();
    const int number = json.value(QLatin1String("sample")).toInt();
    // After sample 7, another 7 or a late 6 of the same measurement is dropped and 8 is taken.
    // Another start time begins afresh, whatever its number.
    if (measurement == station.measurement && number <= station.sample.value(QLatin1String("sample")).toInt())
        return {};
    station.measurement = measurement;
    station.sample = json;
    station.alarms = json.value(QLatin1String("alarms")).toArray();
    return name;
}

QStringList StationBoard::lines() const
{
    QStringList lines;
    for (auto it = m_stations.cbegin(); it != m_stations.cend(); ++it) {
        const Station& s = it.value();
        // In "2026-12-18T21:05:30+09:00" the date and the T fill positions 0 to 10, so the 8
        // characters from 11 are "21:05:30".
        const QString time = s.sample.value(QLatin1String("time")).toString().mid(11, 8);
        lines << QStringLiteral("%1  %2  #%3  %4  CPM %5  %6 mg/m3  TWA %7  STEL %8  alarms: %9")
                     .arg(it.key(), -20)
                     .arg(s.status.isEmpty() ? QStringLiteral("?") : s.status, -9)
                     .arg(s.sample.value(QLatin1String("sample")).toInt(), 5)
                     .arg(time.isEmpty() ? QStringLiteral("--:--:--") : time)
                     .arg(Number(s.sample, "cpm", 0), 5)
                     .arg(Number(s.sample, "mg_m3", 3), 7)
                     .arg(Number(s.sample, "twa_mg_m3", 3), 7)
                     .arg(Number(s.sample, "stel_mg_m3", 3), 7)
                     .arg(Names(s.alarms));
    }
    return lines;
}

QJsonObject StationBoard::entry(const QString& station) const
{
    // value gives an empty entry for an unknown station and, unlike operator[], does not add it to
    // the map.
    const Station s = m_stations.value(station);
    QJsonObject object = s.sample;
    // Inserted after the sample's fields to override them: the alarms may have changed since that
    // sample.
    object.insert(QStringLiteral("station"), station);
    object.insert(QStringLiteral("status"), s.status);
    object.insert(QStringLiteral("alarms"), s.alarms);
    return object;
}

}  // namespace tarvelo
