#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvelo::test {

// A CA and a server certificate for 127.0.0.1 (an IP address entry, no host name) of the test's own
// making, and a second CA that signed nothing of the broker's.
class TlsFiles {
public:
    TlsFiles();
    QString path(const QString& name) const { return dir.filePath(name); }
    // The listener's lines for a BrokerProcess.
    QStringList brokerConfig() const;

    QTemporaryDir dir;
    bool made = true;
};

}  // namespace tarvelo::test
