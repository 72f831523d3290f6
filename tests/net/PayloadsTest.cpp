#include "common/ApplicationState.h"
#include "measure/DataRecord.h"
#include "measure/Sample.h"
#include "net/Payloads.h"
#include "net/SampleCopy.h"
#include "platform/LocaleSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

const QDateTime kStart(QDate(2026, 12, 18), QTime(21, 5, 0, 250));

QJsonObject JsonOf(const Publication& publication)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(publication.payload, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << publication.payload.constData();
    return document.object();
}

TEST(Payloads, ASampleCarriesEveryFieldOfTheTable)
{
    MeasurementTable table;
    table.Allocate(2);
    ParseDataRecord(table, QStringLiteral("21:05:30;0000003;001.234;1.2\r\n"), 1);
    ParseDataRecord(table, QStringLiteral("21:05:31;0000004;000.766;1.2\r\n"), 2);
    table.MassTWAData[2] = 1.0;
    table.MassSTELData[2] = 0.9;
    const double clock = ToDayNumber(QDateTime(QDate(2026, 12, 18), QTime(21, 5, 31)));
    Sample sample = SampleOf(table, 2);
    sample.clock = clock;
    sample.alarms = {true, false, true};
    const Publication sent = Format(SampleCopy(sample, kStart), QStringLiteral("tarvelo"), QStringLiteral("lab-COM1"));
    EXPECT_EQ(sent.topic, "tarvelo/lab-COM1/sample");
    EXPECT_EQ(sent.qos, 1);
    EXPECT_FALSE(sent.retain);
    const QJsonObject json = JsonOf(sent);
    const QDateTime local(QDate(2026, 12, 18), QTime(21, 5, 31));
    EXPECT_EQ(json.value("time").toString(), local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate));
    EXPECT_TRUE(json.value("time").toString().contains(QRegularExpression("[+-]\\d\\d:\\d\\d$|Z$")));
    EXPECT_EQ(json.value("sample").toInt(), 2);
    EXPECT_DOUBLE_EQ(json.value("cpm").toDouble(), 4);
    EXPECT_DOUBLE_EQ(json.value("mg_m3").toDouble(), 0.766);
    EXPECT_DOUBLE_EQ(json.value("twa_mg_m3").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(json.value("stel_mg_m3").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(json.value("cpm_integrated").toDouble(), 7);
    EXPECT_DOUBLE_EQ(json.value("mg_m3_integrated").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(json.value("k_factor").toDouble(), 1.2);
    EXPECT_EQ(json.value("alarms").toArray(), (QJsonArray{"TWA", "C"}));
    EXPECT_EQ(json.value("measurement").toString(),
              kStart.toOffsetFromUtc(kStart.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

// Whatever the line sends, the payload holds our keys and numbers only.
TEST(Payloads, QuotesBracesAndSlashesOfARecordReachNeitherTopicNorPayload)
{
    MeasurementTable table;
    table.Allocate(1);
    ParseDataRecord(table, QStringLiteral("12:00\"},{\"x\":\"/#;0000003;001.234;1.2\"}/+#\r\n"), 1);
    Sample sample = SampleOf(table, 1);
    sample.clock = 46000.5;
    const Publication sent =
        Format(SampleCopy(sample, kStart), QStringLiteral("tarvelo"), QStringLiteral("st\"{a}tion"));
    EXPECT_EQ(sent.topic, "tarvelo/st\"{a}tion/sample");
    const QJsonObject json = JsonOf(sent);
    const QStringList keys{"alarms",           "cpm",    "cpm_integrated", "k_factor",   "measurement", "mg_m3",
                           "mg_m3_integrated", "sample", "station",        "stel_mg_m3", "time",        "twa_mg_m3"};
    EXPECT_EQ(json.keys(), keys);
    EXPECT_EQ(json.value("station").toString(), QStringLiteral("st\"{a}tion"));
    EXPECT_TRUE(json.value("k_factor").isDouble());
    EXPECT_FALSE(sent.payload.contains("\"x\""));
    EXPECT_FALSE(sent.payload.contains("/#"));
}

TEST(Payloads, MeasurementAlarmAndStatusMessages)
{
    MeasurementMessage start;
    start.measurementStart = kStart;
    start.time = kStart;
    start.intervalSeconds = 10;
    start.count = 360;
    start.twaAlarm = 0.05;
    start.stelAlarm = 0.08;
    start.ceilingAlarm = 0.15;
    const QJsonObject began = JsonOf(Format(start, QStringLiteral("p"), QStringLiteral("s")));
    EXPECT_EQ(began.value("event").toString(), QStringLiteral("start"));
    EXPECT_EQ(began.value("mode").toString(), QStringLiteral("debug"));
    EXPECT_EQ(began.value("interval_s").toInt(), 10);
    EXPECT_EQ(began.value("count").toInt(), 360);
    EXPECT_DOUBLE_EQ(began.value("alarm_values_mg_m3").toObject().value("stel").toDouble(), 0.08);

    const Publication alarm = Format(AlarmMessage{kStart, 7, kStart, {true, true, false}, {false, true, true}},
                                     QStringLiteral("p"), QStringLiteral("s"));
    EXPECT_EQ(alarm.topic, "p/s/alarm");
    EXPECT_EQ(alarm.qos, 1);
    const QJsonObject changed = JsonOf(alarm);
    EXPECT_EQ(changed.value("alarms").toArray(), (QJsonArray{"TWA", "STEL"}));
    EXPECT_EQ(changed.value("raised").toArray(), QJsonArray{"TWA"});
    EXPECT_EQ(changed.value("cleared").toArray(), QJsonArray{"C"});

    const Publication will = StatusPublication(QStringLiteral("p"), QStringLiteral("s"), StationStatus::Offline, 1);
    EXPECT_EQ(will.topic, "p/s/status");
    EXPECT_EQ(will.payload, "offline");
    EXPECT_TRUE(will.retain);
}

}  // namespace
}  // namespace tarvelo
