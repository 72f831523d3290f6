#pragma once

#include "measure/MeasurementEnd.h"
#include "net/Topics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <variant>

namespace tarvelo {

// The alarm pictures that are up: TLV-TWA, TLV-STEL (with the excursion rules) and the ceiling TLV-C.
struct AlarmFlags {
    bool twa = false;
    bool stel = false;
    bool ceiling = false;

    friend bool operator==(const AlarmFlags&, const AlarmFlags&) = default;
};

// What is published, as copies of the program's own numbers: nothing of the serial line's text
// reaches a topic or a payload, so a record cannot inject into either.
struct SampleMessage {
    QDateTime measurementStart;  // names the measurement in every message of it
    qint32 number = 0;
    QDateTime time;          // the PC's clock when the sample came in
    QString instrumentTime;  // the record's own time of day, empty when it had none of its form
    double cpm = 0;
    double mass = 0;
    double twa = 0;
    double stel = 0;
    double cpmIntegrated = 0;
    double massIntegrated = 0;
    double kFactor = 0;
    AlarmFlags alarms;
};

struct AlarmMessage {
    QDateTime measurementStart;
    qint32 sample = 0;  // the newest sample when the alarms changed
    QDateTime time;
    AlarmFlags active;
    AlarmFlags before;
};

struct MeasurementMessage {
    enum class Event { Start, End };
    Event event = Event::Start;
    QDateTime measurementStart;
    QDateTime time;
    bool runMode = false;
    int intervalSeconds = 0;
    qint32 count = 0;    // samples planned
    qint32 samples = 0;  // samples taken, at the end
    MeasurementEnd reason = MeasurementEnd::Completed;
    double twaAlarm = 0;
    double stelAlarm = 0;
    double ceilingAlarm = 0;
};

using Outgoing = std::variant<SampleMessage, AlarmMessage, MeasurementMessage>;

// One MQTT message ready for the broker.
struct Publication {
    QByteArray topic;
    QByteArray payload;
    int qos = 1;
    bool retain = false;
};

// The version of the payloads' layout, in every JSON payload as "schema"; it changes only when a
// field changes its meaning or goes, not when one is added.
inline constexpr int kPayloadSchema = 1;

// A sample is retained, so a dashboard that starts shows each station's latest at once.
Publication Format(const Outgoing& message, const QString& prefix, const QString& station);

// The retained station status: "measuring", "idle", "link_lost" (the line to the instrument failed
// during a measurement, until it has ended), or "offline" (also the last will).
enum class StationStatus { Measuring, Idle, LinkLost, Offline };
// Updates go with QoS 0: one lost with a connection is put right by the status sent at every
// connect, and none can come late, after a newer one, from a queue.
Publication StatusPublication(const QString& prefix, const QString& station, StationStatus status, int qos = 0);

// ISO 8601 with the UTC offset of the local time zone at that moment, to the second:
// 2026-12-18T21:05:30+09:00.
QString IsoTime(const QDateTime& time);
// The same to the millisecond, for the measurement's name.
QString IsoTimeWithMs(const QDateTime& time);

}  // namespace tarvelo
