/*
 * Pins the MQTT discovery messages that announce a station's four sensors and three alarms to Home
 * Assistant. The first test parses each JSON payload and compares it with parallel lists of topics
 * and templates, so the order of the messages counts. The second generates the set again in its
 * turned-off form and matches it by position with the turned-on one. The last checks the node id,
 * which forms part of each discovery topic and must stay distinct when awkward characters are
 * replaced.
 */
#include "net/HomeAssistant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// A payload that does not parse gives an empty object and a recorded failure, but the caller goes
// on. Its later checks then fail too, with the raw payload already printed here.
QJsonObject JsonOf(const Publication& publication)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(publication.payload, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << publication.payload.constData();
    return object;
}

// The keys Home Assistant's MQTT sensor and binary sensor take from a discovery config, and what the
// station gives each.
TEST(HomeAssistant, EverySensorAndAlarmHasItsConfigWithTheDocumentedKeys)
{
    const std::vector<Publication> configs =
        HomeAssistantDiscovery(QStringLiteral("tarvelo"), QStringLiteral("hall-3"), true, 10);
    // This has to be an ASSERT: the loop below indexes both seven-entry lists by the position of
    // the config, and an eighth config would run past their ends.
    ASSERT_EQ(configs.size(), 7u);
    const QStringList topics{"homeassistant/sensor/tarvelo_hall-3/mg_m3/config",
                             "homeassistant/sensor/tarvelo_hall-3/twa_mg_m3/config",
                             "homeassistant/sensor/tarvelo_hall-3/stel_mg_m3/config",
                             "homeassistant/sensor/tarvelo_hall-3/cpm/config",
                             "homeassistant/binary_sensor/tarvelo_hall-3/alarm_twa/config",
                             "homeassistant/binary_sensor/tarvelo_hall-3/alarm_stel/config",
                             "homeassistant/binary_sensor/tarvelo_hall-3/alarm_c/config"};
    // These stand in the same order as the topics. The alarm templates look for a name in the
    // sample's alarms and yield ON or OFF, the very words that payload_on and payload_off must
    // hold below.
    const QStringList templates{"{{ value_json.mg_m3 }}",
                                "{{ value_json.twa_mg_m3 }}",
                                "{{ value_json.stel_mg_m3 }}",
                                "{{ value_json.cpm }}",
                                "{{ 'ON' if 'TWA' in value_json.alarms else 'OFF' }}",
                                "{{ 'ON' if 'STEL' in value_json.alarms else 'OFF' }}",
                                "{{ 'ON' if 'C' in value_json.alarms else 'OFF' }}"};
    QStringList uniqueIds;
    for (size_t i = 0; i < configs.size(); ++i) {
        SCOPED_TRACE(topics[static_cast<qsizetype>(i)].toStdString());
        const Publication& config = configs[i];
        EXPECT_EQ(QString::fromUtf8(config.topic), topics[static_cast<qsizetype>(i)]);
        EXPECT_TRUE(config.retain);
        EXPECT_EQ(config.qos, 1);
        const QJsonObject json = JsonOf(config);
        EXPECT_EQ(json.value("state_topic").toString(), QStringLiteral("tarvelo/hall-3/sample"));
        EXPECT_EQ(json.value("value_template").toString(), templates[static_cast<qsizetype>(i)]);
        EXPECT_FALSE(json.value("name").toString().isEmpty());
        uniqueIds << json.value("unique_id").toString();
        // The last argument of the call above was 10, so the value expected here is 60. It grows
        // with that argument, which leaves room for several samples to go missing before the
        // entity expires.
        EXPECT_EQ(json.value("expire_after").toInt(), 3 * 10 + 30);
        const QJsonArray availability = json.value("availability").toArray();
        ASSERT_EQ(availability.size(), 1);
        const QJsonObject available = availability[0].toObject();
        EXPECT_EQ(available.value("topic").toString(), QStringLiteral("tarvelo/hall-3/status"));
        // Availability is read from the status topic, not from the samples. Both measuring and
        // idle count as online, so a station that is merely idle does not show as gone.
        EXPECT_EQ(available.value("value_template").toString(),
                  QStringLiteral("{{ 'online' if value in ('measuring', 'idle') else 'offline' }}"));
        const QJsonObject device = json.value("device").toObject();
        EXPECT_EQ(device.value("identifiers").toArray(), QJsonArray{"tarvelo_hall-3"});
        EXPECT_EQ(device.value("name").toString(), QStringLiteral("hall-3"));
        EXPECT_EQ(device.value("model").toString(), QStringLiteral("Digital Tarvelo Model VT62"));
        EXPECT_TRUE(device.contains("manufacturer") && device.contains("sw_version"));
        if (config.topic.startsWith("homeassistant/sensor/")) {
            EXPECT_EQ(json.value("unit_of_measurement").toString(),
                      i == 3 ? QStringLiteral("CPM") : QString::fromUtf8("mg/m³"));
            EXPECT_EQ(json.value("state_class").toString(), QStringLiteral("measurement"));
            EXPECT_FALSE(json.contains("payload_on"));
        } else {
            EXPECT_EQ(json.value("device_class").toString(), QStringLiteral("problem"));
            EXPECT_EQ(json.value("payload_on").toString(), QStringLiteral("ON"));
            EXPECT_EQ(json.value("payload_off").toString(), QStringLiteral("OFF"));
            EXPECT_FALSE(json.contains("unit_of_measurement"));
        }
    }
    // The list keeps its seven entries only if no two ids were equal. Home Assistant tells
    // entities apart by this id.
    uniqueIds.removeDuplicates();
    EXPECT_EQ(uniqueIds.size(), 7);
}

// An empty retained message makes a broker drop the one it kept for that topic, and Home Assistant
// then removes the entity. That works only if the topics are exactly those used when turned on, so
// both sets are compared entry by entry.
TEST(HomeAssistant, TurnedOffTheSameTopicsGetEmptyRetainedPayloads)
{
    const auto on = HomeAssistantDiscovery(QStringLiteral("tarvelo"), QStringLiteral("hall-3"), true, 1);
    const auto off = HomeAssistantDiscovery(QStringLiteral("tarvelo"), QStringLiteral("hall-3"), false, 1);
    ASSERT_EQ(on.size(), off.size());
    for (size_t i = 0; i < on.size(); ++i) {
        EXPECT_EQ(off[i].topic, on[i].topic);
        EXPECT_TRUE(off[i].payload.isEmpty());
        EXPECT_TRUE(off[i].retain);
    }
}

// The node id may hold letters, digits, "_" and "-" only, and two stations must never share one.
TEST(HomeAssistant, NodeIdsArePlainAndApartForEveryStationAndPrefix)
{
    // A name that already fits passes through unchanged, with an underscore joining prefix and
    // station.
    EXPECT_EQ(DiscoveryNode(QStringLiteral("tarvelo"), QStringLiteral("lab-pc-COM1")),
              QStringLiteral("tarvelo_lab-pc-COM1"));
    // Replacing the dot by an underscore alone would give hall_3 for both stations, and they would
    // then overwrite each other's configs. The slash in the other prefix needs replacing as well.
    const QString dotted = DiscoveryNode(QStringLiteral("tarvelo"), QStringLiteral("hall.3"));
    const QString underscored = DiscoveryNode(QStringLiteral("tarvelo"), QStringLiteral("hall_3"));
    const QString otherSite = DiscoveryNode(QStringLiteral("site-b/tarvelo"), QStringLiteral("hall_3"));
    EXPECT_NE(dotted, underscored);
    EXPECT_NE(underscored, otherSite);
    for (const QString& node :
         {dotted, otherSite, DiscoveryNode(QStringLiteral("tarvelo"), QString::fromUtf8("測定 1"))})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(node).hasMatch())
            << node.toStdString();
}

}  // namespace
}  // namespace tarvelo
