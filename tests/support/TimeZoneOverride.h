#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tarvelo::test {

// The process's local time zone set to a fixed one (an IANA name such as "Europe/Berlin") for the
// lifetime of the object, so that clock changes fall where the test expects them.
class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~TimeZoneOverride()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

}  // namespace tarvelo::test
