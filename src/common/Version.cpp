/*
 * Turns the build's version and legal notice macros into numbers and display texts.
 */
#include "common/Version.h"

#include "TarveloVersion.h"

namespace tarvelo {

VersionNumbers ApplicationVersion()
{
    return {TARVELO_VERSION_MAJOR, TARVELO_VERSION_MINOR, TARVELO_VERSION_PATCH};
}

QString VersionTag(VersionNumbers v)
{
    // The last 0 is appended separately: inside the pattern, %30 would be read as one placeholder.
    return QStringLiteral("Tarvelo_Ver.%1%2%3").arg(v.major).arg(v.minor).arg(v.revision) + QLatin1Char('0');
}

QString VersionText(VersionNumbers v)
{
    return QStringLiteral("Version %1.%2%3").arg(v.major).arg(v.minor).arg(v.revision);
}

QString LegalNotice()
{
    return QStringLiteral(TARVELO_LEGAL_NOTICE);
}

}  // namespace tarvelo
