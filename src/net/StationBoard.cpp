/*
 * Keeps the newest known state of each station from the MQTT messages it is given, and returns it
 * as text lines or JSON. take() checks a message, works on a copy of the station's entry and
 * stores it only once the message is accepted, so a rejected one changes nothing. It also empties
 * the entry's cached line, which lineOf() builds again when next asked. Sizes and counts are
 * limited on the way in, because topics and payloads come from whoever publishes.
 */
#include "net/StationBoard.h"

#include "net/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvelo {
namespace {

// No field the board shows is longer; a longer text is cut, so a station costs little however
// large what it sends.
constexpr qsizetype kMaxFieldChars = 40;
// Cut in bytes before decoding, unlike the fields above, which are cut in characters.
constexpr qsizetype kMaxStatusBytes = 32;
constexpr qsizetype kMaxAlarms = 8;

QString Text(const QJsonObject& json, const char* key)
{
    return json.value(QLatin1String(key)).toString().left(kMaxFieldChars);
}

// A missing field, null or a number sent as text gives nullopt, which is shown as "-" and so
// differs from a measured 0.
std::optional<double> Number(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

QString Shown(const std::optional<double>& value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("-");
}

// Both the number of names and the length of each are limited; without an alarms array the list is
// empty.
QStringList AlarmNames(const QJsonObject& json)
{
    QStringList names;
    const QJsonArray alarms = json.value(QLatin1String("alarms")).toArray();
    for (qsizetype i = 0; i < alarms.size() && i < kMaxAlarms; ++i) names << alarms[i].toString().left(kMaxFieldChars);
    return names;
}

QJsonValue JsonNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

}  // namespace

// A negative payloadBytes means the payload's own size. Otherwise it must be the size the broker
// announced: MqttSubscriber hands over an oversized payload empty, and only this number still
// tells that it was too large.
StationBoard::Taken StationBoard::take(const QByteArray& topic, const QByteArray& payload, qsizetype payloadBytes)
{
    if (payloadBytes < 0) payloadBytes = payload.size();
    // <prefix>/<station>/<channel>, the station being a single level. Taken apart on the bytes: a
    // thousand stations send a thousand topics a second, and only the name is wanted as text.
    if (!topic.startsWith(m_topicStart)) return {};
    const QByteArrayView rest = QByteArrayView(topic).sliced(m_topicStart.size());
    const qsizetype slash = rest.indexOf('/');
    // Rejects a topic with no channel and one with an empty station name. The channel is all that
    // follows the slash, so "lab/status/x" gives "status/x" and fails the comparison below.
    if (slash <= 0) return {};
    const QByteArrayView nameBytes = rest.first(slash);
    const QByteArrayView channel = rest.sliced(slash + 1);
    if (channel != "status" && channel != "alarm" && channel != "sample") return {};
    if (payloadBytes > kMaxPayloadBytes || nameBytes.size() > kMaxStationNameBytes) return {Outcome::TooLarge, {}};
    const QString name = QString::fromUtf8(nameBytes);
    const auto known = m_stations.find(name);
    // A full board turns away new stations only; those it knows are still updated.
    if (known == m_stations.end() && m_stations.size() >= kMaxStations) return {Outcome::TooManyStations, {}};
    Station station = known == m_stations.end() ? Station{} : known.value();
    if (channel == "status") {
        station.status = QString::fromUtf8(payload.left(kMaxStatusBytes));
    } else {
        const QJsonObject json = QJsonDocument::fromJson(payload).object();
        // Text that is not JSON, an array and an empty object all end up as an empty object here
        // and are ignored.
        if (json.isEmpty()) return {};
        if (channel == "alarm") {
            station.alarms = AlarmNames(json);
        } else {
            const QString measurement = Text(json, "measurement");
            const int number = json.value(QLatin1String("sample")).toInt();
            // Drops repeats and late arrivals, since a publisher may send a message twice after a
            // reconnect. With sample 120 stored, 119 and 120 of the same measurement are ignored
            // and 121 is taken; sample 1 of another measurement is taken because its name differs.
            if (measurement == station.measurement && station.sample && number <= *station.sample) return {};
            station.measurement = measurement;
            station.sample = number;
            station.time = Text(json, "time");
            station.instrumentTime = Text(json, "instrument_time");
            station.cpm = Number(json, "cpm");
            station.mass = Number(json, "mg_m3");
            station.twa = Number(json, "twa_mg_m3");
            station.stel = Number(json, "stel_mg_m3");
            station.alarms = AlarmNames(json);
        }
    }
    station.line.clear();
    if (known != m_stations.end())
        *known = std::move(station);
    else
        m_stations.insert(name, std::move(station));
    return {Outcome::Changed, name};
}

// Builds the line on first use and caches it in the station, so many messages between two redraws
// cost one layout. Characters 11 to 18 of the ISO time are the clock: "2026-12-18T21:05:30+09:00"
// gives "21:05:30", and a text too short for that shows dashes.
const QString& StationBoard::lineOf(const QString& name, const Station& s)
{
    if (!s.line.isEmpty()) return s.line;
    // Joined piece by piece: a chain of arg() would fill a "%1" in a publisher's name too.
    const QString time = s.time.mid(11, 8);
    // The widths pad but do not cut, so a name above 20 characters pushes the columns after it to
    // the right. Nine fits the longest statuses, "measuring" and "link_lost".
    const QString line = name.leftJustified(20) + QStringLiteral("  ") +
                         (s.status.isEmpty() ? QStringLiteral("?") : s.status).leftJustified(9) +
                         QStringLiteral("  #") + QString::number(s.sample.value_or(0)).rightJustified(5) +
                         QStringLiteral("  ") + (time.isEmpty() ? QStringLiteral("--:--:--") : time) +
                         QStringLiteral("  CPM ") + Shown(s.cpm, 0).rightJustified(5) + QStringLiteral("  ") +
                         Shown(s.mass, 3).rightJustified(7) + QStringLiteral(" mg/m3  TWA ") +
                         Shown(s.twa, 3).rightJustified(7) + QStringLiteral("  STEL ") +
                         Shown(s.stel, 3).rightJustified(7) + QStringLiteral("  alarms: ") +
                         (s.alarms.isEmpty() ? QStringLiteral("none") : s.alarms.join(QLatin1Char(' ')));
    // Applied to the finished line, since the name, status, time and alarm names in it all come
    // from the network.
    s.line = TerminalSafe(line);
    return s.line;
}

QString StationBoard::line(const QString& station) const
{
    const auto it = m_stations.find(station);
    return it == m_stations.end() ? QString() : lineOf(it.key(), it.value());
}

QStringList StationBoard::lines(qsizetype first, qsizetype count) const
{
    QStringList lines;
    // A negative count means all stations; left negative, it would end the loop below at once.
    if (count < 0) count = m_stations.size();
    auto it = m_stations.cbegin();
    // Stepping stops at the end, so a first beyond the last station gives an empty list.
    for (qsizetype i = 0; i < first && it != m_stations.cend(); ++i) ++it;
    for (; it != m_stations.cend() && lines.size() < count; ++it) lines << lineOf(it.key(), it.value());
    return lines;
}

// An unknown station gives the same short object as one without samples: its name, status and
// alarms. After a sample, numbers it lacked are null, while an empty instrument time is left out.
QJsonObject StationBoard::entry(const QString& station) const
{
    const Station s = m_stations.value(station);
    QJsonObject object{{QStringLiteral("station"), station},
                       {QStringLiteral("status"), s.status},
                       {QStringLiteral("alarms"), QJsonArray::fromStringList(s.alarms)}};
    if (!s.sample) return object;
    object.insert(QStringLiteral("measurement"), s.measurement);
    object.insert(QStringLiteral("sample"), *s.sample);
    object.insert(QStringLiteral("time"), s.time);
    if (!s.instrumentTime.isEmpty()) object.insert(QStringLiteral("instrument_time"), s.instrumentTime);
    object.insert(QStringLiteral("cpm"), JsonNumber(s.cpm));
    object.insert(QStringLiteral("mg_m3"), JsonNumber(s.mass));
    object.insert(QStringLiteral("twa_mg_m3"), JsonNumber(s.twa));
    object.insert(QStringLiteral("stel_mg_m3"), JsonNumber(s.stel));
    return object;
}

}  // namespace tarvelo
