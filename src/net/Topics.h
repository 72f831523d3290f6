#pragma once

#include <QByteArray>
#include <QString>

namespace tarvelo {

// The topics of one station: <prefix>/<station>/sample, alarm, measurement and status.
enum class Channel { Sample, Alarm, Measurement, Status };

QByteArray TopicOf(const QString& prefix, const QString& station, Channel channel);

// Short enough for every broker, every dashboard and the watcher's table, and far below the 65,535
// bytes a topic may have at most.
inline constexpr qsizetype kMaxStationNameChars = 64;
inline constexpr qsizetype kMaxTopicPrefixChars = 128;

// One topic level of at most kMaxStationNameChars: not empty, no "/", no wildcard "+" or "#", no
// control character.
bool IsValidStationName(const QString& name);
// One or more levels joined by "/", each as above but for the length, at most kMaxTopicPrefixChars.
bool IsValidTopicPrefix(const QString& prefix);
bool TopicNamesTooLong(const QString& station, const QString& prefix);
// The name with every character that cannot stand in a topic level replaced by "_", cut to the
// longest name allowed.
QString SanitizedStationName(const QString& name);

}  // namespace tarvelo
