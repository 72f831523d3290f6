/*
 * Makes short-lived TLS keys and certificates with the openssl command line and names them in the
 * broker's configuration lines. The constructor creates two self-signed CAs, then a server key and
 * signing request, and last has "ca" sign that request. A failed step clears made but does not
 * stop the later ones, so made has to be checked before the files are used.
 */
#include "support/TlsFiles.h"

#include "support/BrokerProcess.h"

#include <QFile>

namespace tarvelo::test {

TlsFiles::TlsFiles()
{
    // -nodes leaves the private keys unencrypted, so neither openssl nor the broker asks for a
    // passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    for (const QString& ca : {QStringLiteral("ca"), QStringLiteral("other")})
        made &= RunProgram(QStringLiteral("openssl"),
                           QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                               QStringList{QStringLiteral("-keyout"), path(ca + ".key"), QStringLiteral("-out"),
                                           path(ca + ".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                           QStringLiteral("-subj"), QStringLiteral("/CN=Test ") + ca}) == 0;
    made &=
        RunProgram(QStringLiteral("openssl"),
                   QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                                   path("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) == 0;
    QFile extensions(path("ext"));
    // Signing takes the address entry from this file, as the request itself carries only a common
    // name; clients that connect by IP address look for such an entry.
    made &= extensions.open(QIODevice::WriteOnly) && extensions.write("subjectAltName=IP:127.0.0.1\n") > 0;
    // Closing flushes the line to disk before openssl reads it.
    extensions.close();
    made &= RunProgram(QStringLiteral("openssl"),
                       {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                        QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"),
                        QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), path("server.crt"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), path("ext")}) == 0;
}

QStringList TlsFiles::brokerConfig() const
{
    return {QStringLiteral("cafile %1").arg(path("ca.crt")), QStringLiteral("certfile %1").arg(path("server.crt")),
            QStringLiteral("keyfile %1").arg(path("server.key"))};
}

}  // namespace tarvelo::test
