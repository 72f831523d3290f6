/*
 * Builds the retained MQTT messages from which Home Assistant creates a station's entities.
 * HomeAssistantDiscovery walks a fixed table and makes one publication per row, its topic built on
 * DiscoveryNode and its payload by Config. The same node text goes into the topics, the unique ids
 * and the device identifier, which ties the entities to one device. No state is kept between
 * calls, so a removal reaches the topics of an earlier call only when given the same prefix and
 * station.
 */
#include "net/HomeAssistant.h"

#include "common/Version.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvelo {
namespace {

const QString kDiscoveryPrefix = QStringLiteral("homeassistant");
// Only compared with, in DiscoveryNode: another value here would add a hash to the ids of stations
// under the old prefix, and Home Assistant would take them for new ones.
const QString kDefaultTopicPrefix = QStringLiteral("tarvelo");
// A station that measures is shown as long as one sample in three intervals arrives, and half a minute
// more for a slow broker or a reconnect.
constexpr int kExpiryIntervals = 3;
constexpr int kExpiryGraceSeconds = 30;

struct Entity {
    const char* component;  // sensor or binary_sensor
    const char* object;     // the last level of its config topic and of its unique_id
    const char* name;
    const char* valueTemplate;
    const char* unit;  // sensors only
    int precision;     // sensors only
};

// An object is part of both topic and unique id, so renaming one leaves its old retained config on
// the broker: removal goes only to topics built from this table.
constexpr Entity kEntities[] = {
    {"sensor", "mg_m3", "Mass concentration", "{{ value_json.mg_m3 }}", "mg/m³", 3},
    {"sensor", "twa_mg_m3", "TWA", "{{ value_json.twa_mg_m3 }}", "mg/m³", 4},
    {"sensor", "stel_mg_m3", "STEL", "{{ value_json.stel_mg_m3 }}", "mg/m³", 4},
    {"sensor", "cpm", "Relative concentration", "{{ value_json.cpm }}", "CPM", 0},
    {"binary_sensor", "alarm_twa", "TLV-TWA alarm", "{{ 'ON' if 'TWA' in value_json.alarms else 'OFF' }}", nullptr, 0},
    {"binary_sensor", "alarm_stel", "TLV-STEL alarm", "{{ 'ON' if 'STEL' in value_json.alarms else 'OFF' }}", nullptr,
     0},
    {"binary_sensor", "alarm_c", "TLV-C alarm", "{{ 'ON' if 'C' in value_json.alarms else 'OFF' }}", nullptr, 0},
};

// ASCII only, unlike QChar::isLetterOrNumber, so "ä" is not plain and DiscoveryNode replaces it.
bool PlainNodeCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
}

QJsonObject Device(const QString& node, const QString& station)
{
    const VersionNumbers v = ApplicationVersion();
    return {{QStringLiteral("identifiers"), QJsonArray{node}},
            {QStringLiteral("name"), station},
            {QStringLiteral("manufacturer"), QStringLiteral("Tarvelo")},
            {QStringLiteral("model"), QStringLiteral("Digital Tarvelo Model VT62")},
            {QStringLiteral("sw_version"), QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision)}};
}

// The expiry has a floor: an interval of 10 gives 3 * 10 + 30 = 60 seconds, while 0 or less counts
// as 1 and gives 33.
QByteArray Config(const Entity& entity, const QString& node, const QString& prefix, const QString& station,
                  int intervalSeconds)
{
    const QString status = QString::fromUtf8(TopicOf(prefix, station, Channel::Status));
    QJsonObject config{
        {QStringLiteral("name"), QLatin1String(entity.name)},
        {QStringLiteral("unique_id"), node + QLatin1Char('_') + QLatin1String(entity.object)},
        {QStringLiteral("state_topic"), QString::fromUtf8(TopicOf(prefix, station, Channel::Sample))},
        {QStringLiteral("value_template"), QString::fromUtf8(entity.valueTemplate)},
        {QStringLiteral("availability"),
         QJsonArray{QJsonObject{{QStringLiteral("topic"), status},
                                {QStringLiteral("value_template"),
                                 QStringLiteral("{{ 'online' if value in ('measuring', 'idle') else 'offline' }}")}}}},
        {QStringLiteral("expire_after"), kExpiryIntervals * std::max(intervalSeconds, 1) + kExpiryGraceSeconds},
        {QStringLiteral("device"), Device(node, station)}};
    // The unit decides the kind, not the component text: a sensor row without a unit would get the
    // binary sensor's keys.
    if (entity.unit) {
        config.insert(QStringLiteral("unit_of_measurement"), QString::fromUtf8(entity.unit));
        config.insert(QStringLiteral("state_class"), QStringLiteral("measurement"));
        config.insert(QStringLiteral("suggested_display_precision"), entity.precision);
    } else {
        config.insert(QStringLiteral("device_class"), QStringLiteral("problem"));
        config.insert(QStringLiteral("payload_on"), QStringLiteral("ON"));
        config.insert(QStringLiteral("payload_off"), QStringLiteral("OFF"));
    }
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

}  // namespace

// Under the default prefix "Hall_2" gives "tarvelo_Hall_2", while "Hall 2" gives "tarvelo_Hall_2_"
// and eight hex digits. The hash is taken of the name before replacement, which tells such names
// apart.
QString DiscoveryNode(const QString& prefix, const QString& station)
{
    // An empty station passes all_of, so under the default prefix its node is just "tarvelo_".
    const bool plain = prefix == kDefaultTopicPrefix && std::all_of(station.begin(), station.end(), PlainNodeCharacter);
    QString node = QStringLiteral("tarvelo_");
    for (const QChar c : station) node += PlainNodeCharacter(c) ? c : QLatin1Char('_');
    if (plain) return node;
    const QByteArray hash =
        QCryptographicHash::hash((prefix + QLatin1Char('/') + station).toUtf8(), QCryptographicHash::Sha1).toHex();
    return node + QLatin1Char('_') + QString::fromLatin1(hash.left(8));
}

std::vector<Publication> HomeAssistantDiscovery(const QString& prefix, const QString& station, bool enabled,
                                                int intervalSeconds)
{
    const QString node = DiscoveryNode(prefix, station);
    std::vector<Publication> publications;
    for (const Entity& entity : kEntities) {
        const QByteArray topic =
            (kDiscoveryPrefix + QLatin1Char('/') + QLatin1String(entity.component) + QLatin1Char('/') + node +
             QLatin1Char('/') + QLatin1String(entity.object) + QStringLiteral("/config"))
                .toUtf8();
        // QoS 1 and retained: the broker keeps the config for a Home Assistant that starts later,
        // and an empty retained payload makes it drop the one it holds.
        publications.push_back(
            {topic, enabled ? Config(entity, node, prefix, station, intervalSeconds) : QByteArray(), 1, true});
    }
    return publications;
}

}  // namespace tarvelo
