#pragma once

#include "net/MqttClient.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

// What the watcher is to watch, from its command line.
struct WatchOptions {
    MqttOptions mqtt;
    QString address;  // as given, for the heading
    QString prefix = QStringLiteral("tarvelo");
    bool json = false;
};

struct WatchCommand {
    enum class Action { Watch, Print, Fail };
    Action action = Action::Fail;
    WatchOptions options;  // with Watch
    QString text;          // with Print (for standard output) and Fail (for standard error)
    int exitCode = 0;      // with Print and Fail
};

// The arguments without the program's name. --help and --version print and end with 0; an unknown
// option, a missing --broker, a bad address or a password file that others may read end with 2.
WatchCommand ParseWatchCommand(const QStringList& arguments);

struct HostAndPort {
    QString host;
    quint16 port = 1883;
};
// HOST, HOST:PORT, an IPv6 address alone (::1) or in brackets with a port ([::1]:1883).
std::optional<HostAndPort> ParseBrokerAddress(const QString& address);

}  // namespace tarvelo
