/*
 * Builds the topics, JSON payloads and delivery options of what a station publishes. Format takes
 * a queued message, picks the channel and the PayloadOf overload by its type, and each overload
 * ends in Json, which stamps the schema version and serializes. StatusPublication stands apart:
 * its payload is a bare word, not JSON. The measurement's start time, written to the millisecond,
 * is the key that ties the sample, alarm and measurement messages together, so each overload must
 * write it the same way.
 */
#include "net/Payloads.h"

#include "common/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvelo {
namespace {

// The names always come in the order TWA, STEL, C; with no alarm up the result is an empty array,
// not null.
QJsonArray AlarmNames(const AlarmFlags& flags)
{
    QJsonArray names;
    if (flags.twa) names.append(QStringLiteral("TWA"));
    if (flags.stel) names.append(QStringLiteral("STEL"));
    if (flags.ceiling) names.append(QStringLiteral("C"));
    return names;
}

// Same instant, but with a fixed offset: Qt's ISO format leaves the offset out for a plain local
// time and writes it, as in +09:00, for this one.
QDateTime WithOffset(const QDateTime& time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc());
}

QString ReasonName(MeasurementEnd reason)
{
    switch (reason) {
        case MeasurementEnd::Completed:
            return QStringLiteral("completed");
        case MeasurementEnd::Stopped:
            return QStringLiteral("stopped");
        case MeasurementEnd::LinkLost:
            return QStringLiteral("link_lost");
        case MeasurementEnd::SessionEnd:
            return QStringLiteral("session_end");
    }
    return {};
}

// Takes the object by value, so adding the schema does not touch the caller's.
QByteArray Json(QJsonObject object)
{
    object.insert(QStringLiteral("schema"), kPayloadSchema);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The numbers as the data file writes them: no more digits than it has, so a payload and a file of
// one measurement agree (0.057, not 0.056999999999999995).
double General(double value)
{
    return GeneralNumberForm(value).toDouble();
}

double Decimals(double value, int decimals)
{
    return FixedDecimalsForm(value, decimals).toDouble();
}

// An instrument time that is empty is sent as null, so the key is present in every sample.
QByteArray PayloadOf(const SampleMessage& m, const QString& station)
{
    return Json(
        {{QStringLiteral("station"), station},
         {QStringLiteral("measurement"), IsoTimeWithMs(m.measurementStart)},
         {QStringLiteral("sample"), m.number},
         {QStringLiteral("time"), IsoTime(m.time)},
         {QStringLiteral("instrument_time"), m.instrumentTime.isEmpty() ? QJsonValue() : QJsonValue(m.instrumentTime)},
         {QStringLiteral("cpm"), General(m.cpm)},
         {QStringLiteral("mg_m3"), General(m.mass)},
         {QStringLiteral("twa_mg_m3"), Decimals(m.twa, 4)},
         {QStringLiteral("stel_mg_m3"), Decimals(m.stel, 4)},
         {QStringLiteral("cpm_integrated"), General(m.cpmIntegrated)},
         {QStringLiteral("mg_m3_integrated"), Decimals(m.massIntegrated, 3)},
         {QStringLiteral("k_factor"), General(m.kFactor)},
         {QStringLiteral("alarms"), AlarmNames(m.alarms)}});
}

// Raised and cleared are the two differences between the old and new flags. With TWA up before and
// STEL and C up now, raised is ["STEL","C"] and cleared is ["TWA"]; an alarm up in both appears
// only under alarms.
QByteArray PayloadOf(const AlarmMessage& m, const QString& station)
{
    const AlarmFlags raised{m.active.twa && !m.before.twa, m.active.stel && !m.before.stel,
                            m.active.ceiling && !m.before.ceiling};
    const AlarmFlags cleared{!m.active.twa && m.before.twa, !m.active.stel && m.before.stel,
                             !m.active.ceiling && m.before.ceiling};
    return Json({{QStringLiteral("station"), station},
                 {QStringLiteral("measurement"), IsoTimeWithMs(m.measurementStart)},
                 {QStringLiteral("sample"), m.sample},
                 {QStringLiteral("time"), IsoTime(m.time)},
                 {QStringLiteral("alarms"), AlarmNames(m.active)},
                 {QStringLiteral("raised"), AlarmNames(raised)},
                 {QStringLiteral("cleared"), AlarmNames(cleared)}});
}

QByteArray PayloadOf(const MeasurementMessage& m, const QString& station)
{
    QJsonObject object{{QStringLiteral("station"), station},
                       {QStringLiteral("measurement"), IsoTimeWithMs(m.measurementStart)},
                       {QStringLiteral("time"), IsoTime(m.time)}};
    // The end carries the samples taken and the reason; the plan and the alarm values go only with
    // the start, so a reader joins the two by measurement.
    if (m.event == MeasurementMessage::Event::End) {
        object.insert(QStringLiteral("event"), QStringLiteral("end"));
        object.insert(QStringLiteral("samples"), m.samples);
        object.insert(QStringLiteral("reason"), ReasonName(m.reason));
        return Json(object);
    }
    object.insert(QStringLiteral("event"), QStringLiteral("start"));
    object.insert(QStringLiteral("mode"), m.runMode ? QStringLiteral("run") : QStringLiteral("debug"));
    object.insert(QStringLiteral("interval_s"), m.intervalSeconds);
    object.insert(QStringLiteral("count"), m.count);
    object.insert(QStringLiteral("alarm_values_mg_m3"), QJsonObject{{QStringLiteral("twa"), General(m.twaAlarm)},
                                                                    {QStringLiteral("stel"), General(m.stelAlarm)},
                                                                    {QStringLiteral("c"), General(m.ceilingAlarm)}});
    return Json(object);
}

}  // namespace

// A type added to Outgoing needs a PayloadOf overload and a channel line here, or it would go out
// as a retained sample. QoS 1 brings the broker's acknowledgement, which OutboundQueue waits for
// before it lets a message go.
Publication Format(const Outgoing& message, const QString& prefix, const QString& station)
{
    return std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            Channel channel = Channel::Sample;
            if constexpr (std::is_same_v<T, AlarmMessage>) channel = Channel::Alarm;
            if constexpr (std::is_same_v<T, MeasurementMessage>) channel = Channel::Measurement;
            return Publication{TopicOf(prefix, station, channel), PayloadOf(m, station), 1, channel == Channel::Sample};
        },
        message);
}

Publication StatusPublication(const QString& prefix, const QString& station, StationStatus status, int qos)
{
    // Indexed by the enum's value, so the order must stay that of StationStatus.
    static constexpr const char* kTexts[] = {"measuring", "idle", "link_lost", "offline"};
    return {TopicOf(prefix, station, Channel::Status), kTexts[static_cast<int>(status)], qos, true};
}

// Adds half a second and cuts to whole ones: 21:05:29.999 becomes 21:05:30, where plain cutting
// would show 21:05:29. The rounded time is in local time, whatever the input was in.
QString IsoTime(const QDateTime& time)
{
    // A time of day read from a day number can be a millisecond off the second it stands for.
    const QDateTime rounded = QDateTime::fromSecsSinceEpoch((time.toMSecsSinceEpoch() + 500) / 1000);
    return WithOffset(rounded).toString(Qt::ISODate);
}

// No rounding here: the milliseconds keep apart two measurements started within one second.
QString IsoTimeWithMs(const QDateTime& time)
{
    return WithOffset(time).toString(Qt::ISODateWithMs);
}

}  // namespace tarvelo
