#pragma once

#include <QByteArray>
#include <QString>

namespace tarvelo {

// The topics of one station: <prefix>/<station>/sample, alarm, measurement and status.
enum class Channel { Sample, Alarm, Measurement, Status };

QByteArray TopicOf(const QString& prefix, const QString& station, Channel channel);

// One topic level: not empty, no "/", no wildcard "+" or "#", no control character.
bool IsValidStationName(const QString& name);
// One or more levels joined by "/", each as above.
bool IsValidTopicPrefix(const QString& prefix);
// The name with every character that cannot stand in a topic level replaced by "_".
QString SanitizedStationName(const QString& name);

}  // namespace tarvelo
