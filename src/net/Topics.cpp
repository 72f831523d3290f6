/*
 * Builds topic names and decides which texts may stand in them. One predicate for forbidden
 * characters serves both the checks and the clean-up, so a name from SanitizedStationName passes
 * IsValidStationName. TopicOf itself checks nothing and relies on its caller for valid parts.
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

}  // namespace

QByteArray TopicOf(const QString& prefix, const QString& station, Channel channel)
{
    return (prefix + QLatin1Char('/') + station + QLatin1Char('/')).toUtf8() + ChannelName(channel);
}

bool IsValidStationName(const QString& name)
{
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), ForbiddenInLevel);
}

bool IsValidTopicPrefix(const QString& prefix)
{
    // split keeps empty parts, so an empty prefix, a slash at either end and "a//b" are all
    // refused.
    const QStringList levels = prefix.split(QLatin1Char('/'));
    return std::all_of(levels.begin(), levels.end(), IsValidStationName);
}

QString SanitizedStationName(const QString& name)
{
    // Different names can come out alike: "a/b" and "a+b" both become "a_b".
    QString result = name;
    for (QChar& c : result)
        if (ForbiddenInLevel(c)) c = QLatin1Char('_');
    return result.isEmpty() ? QStringLiteral("station") : result;
}

}  // namespace tarvelo
