/*
 * Checks the text that goes out to the broker without a broker: records in the instrument's form
 * are parsed into a table, a row is taken out as a sample, and the formatted publication is read
 * back as JSON or searched as raw bytes. Rows count from 1 and must be allocated before a record
 * is parsed into them. The time of receipt is set by hand on each sample, since the record brings
 * only the instrument's own time of day. Time texts are also checked directly, under a fixed time
 * zone.
 */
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

#include "support/TimeZoneOverride.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The 250 ms are there on purpose: the measurement's key is written with milliseconds while the
// other times are in whole seconds, so a mix-up of the two forms shows.
const QDateTime kStart(QDate(2026, 12, 18), QTime(21, 5, 0, 250));

// A payload that is no valid JSON fails the test but does not stop it. The result is then an empty
// object, so the checks that follow fail as well.
QJsonObject JsonOf(const Publication& publication)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(publication.payload, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << publication.payload.constData();
    return document.object();
}

TEST(Payloads, ASampleCarriesEveryFieldOfTheTable)
{
    // Row 1 is there for the sums only. Row 2 must show 3 + 4 = 7 cpm and 1.234 + 0.766 = 2.000
    // mg/m3 as its integrated values.
    MeasurementTable table;
    table.Allocate(2);
    ParseDataRecord(table, QStringLiteral("21:05:30;0000003;001.234;1.2\r\n"), 1);
    ParseDataRecord(table, QStringLiteral("21:05:31;0000004;000.766;1.2\r\n"), 2);
    table.MassTWAData[2] = 1.0;
    table.MassSTELData[2] = 0.9;
    // The PC received it a while after the instrument's clock says.
    const QDateTime local(QDate(2026, 12, 18), QTime(22, 6, 2));
    Sample sample = SampleOf(table, 2);
    sample.received = local;
    // The three flags stand for TWA, STEL and C in that order, so a gap in the middle must give
    // TWA and C.
    sample.alarms = {true, false, true};
    const Publication sent = Format(SampleCopy(sample, kStart), QStringLiteral("tarvelo"), QStringLiteral("lab-COM1"));
    EXPECT_EQ(sent.topic, "tarvelo/lab-COM1/sample");
    EXPECT_EQ(sent.qos, 1);
    EXPECT_TRUE(sent.retain) << "a dashboard that starts sees the latest sample";
    const QJsonObject json = JsonOf(sent);
    EXPECT_EQ(json.value("schema").toInt(), 1);
    EXPECT_EQ(json.value("time").toString(), local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate));
    EXPECT_EQ(json.value("instrument_time").toString(), QStringLiteral("21:05:31"));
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
    // The first field tries to close the JSON string and add a key "x"; the last one puts
    // characters after the factor 1.2 that would end the object or act as topic wildcards.
    ParseDataRecord(table, QStringLiteral("12:00\"},{\"x\":\"/#;0000003;001.234;1.2\"}/+#\r\n"), 1);
    Sample sample = SampleOf(table, 1);
    sample.received = kStart;
    const Publication sent =
        Format(SampleCopy(sample, kStart), QStringLiteral("tarvelo"), QStringLiteral("st\"{a}tion"));
    // The station comes from the settings, not from the line, and goes into the topic as it
    // stands. In the payload it is escaped, so it reads back unchanged.
    EXPECT_EQ(sent.topic, "tarvelo/st\"{a}tion/sample");
    const QJsonObject json = JsonOf(sent);
    const QStringList keys{
        "alarms",           "cpm",    "cpm_integrated", "instrument_time", "k_factor",   "measurement", "mg_m3",
        "mg_m3_integrated", "sample", "schema",         "station",         "stel_mg_m3", "time",        "twa_mg_m3"};
    // QJsonObject returns its keys sorted, so the list above must stay in alphabetical order. A
    // new key in the payload has to be added there.
    EXPECT_EQ(json.keys(), keys);
    // The key must be present with a null value: for a missing key Qt gives an undefined value,
    // for which isNull() is false.
    EXPECT_TRUE(json.value("instrument_time").isNull()) << "a time of day of another form is not taken over";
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

    // The first triple is the state now, the second the one before. TWA is on only now and so
    // raised, C was on only before and so cleared, STEL is on in both and appears in neither list.
    const Publication alarm = Format(AlarmMessage{kStart, 7, kStart, {true, true, false}, {false, true, true}},
                                     QStringLiteral("p"), QStringLiteral("s"));
    EXPECT_EQ(alarm.topic, "p/s/alarm");
    EXPECT_EQ(alarm.qos, 1);
    const QJsonObject changed = JsonOf(alarm);
    EXPECT_EQ(changed.value("alarms").toArray(), (QJsonArray{"TWA", "STEL"}));
    EXPECT_EQ(changed.value("raised").toArray(), QJsonArray{"TWA"});
    EXPECT_EQ(changed.value("cleared").toArray(), QJsonArray{"C"});

    EXPECT_EQ(began.value("schema").toInt(), 1);
    EXPECT_EQ(changed.value("schema").toInt(), 1);
    EXPECT_FALSE(alarm.retain);

    const Publication will = StatusPublication(QStringLiteral("p"), QStringLiteral("s"), StationStatus::Offline, 1);
    EXPECT_EQ(will.topic, "p/s/status");
    // The status is a bare word and not JSON, so it must not be passed to JsonOf.
    EXPECT_EQ(will.payload, "offline");
    EXPECT_TRUE(will.retain);
}

// The numbers have the digits the data file gives them: the same measurement reads the same in both.
TEST(Payloads, NumbersAreRoundedAsTheDataFileWritesThem)
{
    MeasurementTable table;
    table.Allocate(1);
    ParseDataRecord(table, QStringLiteral("21:05:30;0000003;000.057;1.2\r\n"), 1);
    table.MassTWAData[1] = 0.1 + 0.2;              // 0.30000000000000004
    table.MassSTELData[1] = 0.056999999999999995;  // what a running mean leaves
    table.MassIntegratedData[1] = 1.23456;
    table.RelativeIntegratedData[1] = 7.000000000000001;
    Sample sample = SampleOf(table, 1);
    sample.received = kStart;
    const Publication sent = Format(SampleCopy(sample, kStart), QStringLiteral("tarvelo"), QStringLiteral("lab"));
    // The comma or brace after each number belongs to the check: without it "0.3" would also match
    // 0.30000000000000004. The mean ends with a brace because its key sorts last in the object.
    for (const char* text : {"\"twa_mg_m3\":0.3}", "\"stel_mg_m3\":0.057,", "\"mg_m3_integrated\":1.235,",
                             "\"cpm_integrated\":7,", "\"mg_m3\":0.057,", "\"k_factor\":1.2,"})
        EXPECT_TRUE(sent.payload.contains(text)) << text << " in " << sent.payload.constData();
}

// The offset is the one of the instant: at the autumn change the repeated hour is told apart, at the
// spring change the lost hour is skipped.
TEST(Payloads, TimesCarryTheOffsetOfTheirInstantAcrossClockChanges)
{
    // Must stand before the first conversion, as toLocalTime() uses the zone in force when it is
    // called.
    const test::TimeZoneOverride berlin("Europe/Berlin");
    const auto iso = [](const char* utc) {
        return IsoTime(QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toLocalTime());
    };
    // Berlin goes back at 01:00 UTC on this day, so these two instants, an hour apart, both read
    // 02:30 and differ in the offset alone.
    EXPECT_EQ(iso("2026-10-25T00:30:00Z"), QStringLiteral("2026-10-25T02:30:00+02:00"));
    EXPECT_EQ(iso("2026-10-25T01:30:00Z"), QStringLiteral("2026-10-25T02:30:00+01:00"));
    // One second separates these two instants, yet the local time goes from 01:59:59 to 03:00:00.
    EXPECT_EQ(iso("2026-03-29T00:59:59Z"), QStringLiteral("2026-03-29T01:59:59+01:00"));
    EXPECT_EQ(iso("2026-03-29T01:00:00Z"), QStringLiteral("2026-03-29T03:00:00+02:00"));
}

}  // namespace
}  // namespace tarvelo
