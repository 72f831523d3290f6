/*
 * Builds the MQTT topic names of a station and checks the two parts a user can choose, the prefix
 * and the station name. One per-character test, ForbiddenInLevel, serves both the checks and the
 * sanitizing, so a sanitized name passes IsValidStationName. TopicOf joins its parts unchecked, so
 * callers validate or sanitize first.
 */
#include "net/Topics.h"

#include <QStringList>

namespace tarvelo {
namespace {

bool ForbiddenInLevel(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
           c.category() == QChar::Other_Control;
}

const char* ChannelName(Channel channel)
{
    switch (channel) {
        case Channel::Sample:
            return "sample";
        case Channel::Alarm:
            return "alarm";
        case Channel::Measurement:
            return "measurement";
        case Channel::Status:
            return "status";
    }
    return "";
}

bool IsValidLevel(const QString& level)
{
    return !level.isEmpty() && std::none_of(level.begin(), level.end(), ForbiddenInLevel);
}

}  // namespace

QByteArray TopicOf(const QString& prefix, const QString& station, Channel channel)
{
    return (prefix + QLatin1Char('/') + station + QLatin1Char('/')).toUtf8() + ChannelName(channel);
}

bool IsValidStationName(const QString& name)
{
    return name.size() <= kMaxStationNameChars && IsValidLevel(name);
}

bool IsValidTopicPrefix(const QString& prefix)
{
    const QStringList levels = prefix.split(QLatin1Char('/'));
    // An empty prefix splits into one empty level, and "a//b" or "a/" also has one, so each is
    // refused.
    return prefix.size() <= kMaxTopicPrefixChars && std::all_of(levels.begin(), levels.end(), IsValidLevel);
}

bool TopicNamesTooLong(const QString& station, const QString& prefix)
{
    return station.size() > kMaxStationNameChars || prefix.size() > kMaxTopicPrefixChars;
}

QString SanitizedStationName(const QString& name)
{
    QString result = name;
    for (QChar& c : result)
        if (ForbiddenInLevel(c)) c = QLatin1Char('_');
    // The fallback covers only an empty name: "a/b" becomes "a_b", and "#" becomes "_".
    return result.isEmpty() ? QStringLiteral("station") : result.left(kMaxStationNameChars);
}

}  // namespace tarvelo
