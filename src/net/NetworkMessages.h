#pragma once

#include "net/BrokerPublisher.h"

#include <QString>

#include <optional>

namespace tarvelo {

struct ApplicationState;
struct Platform;

enum class NetworkMessage {
    LoginRefused,
    CertificateRejected,
    PasswordFileTooOpen,
    PasswordFileUnreadable,
    SettingsNotSaved,
    InvalidTopicNames,
    TopicNamesTooLong,
    CaFileUnreadable,
    HostEmpty
};

// Shows the message in the user's language (critical icon, the program's title); path fills the
// password file's name in.
void ShowNetworkMessage(const ApplicationState& state, Platform& platform, NetworkMessage message, const QString& path);

// The status bar's text for the link: connected, connecting or reconnecting, why it does not
// connect, and how many samples wait for the broker. Empty while nothing is published.
QString LinkStatusText(const ApplicationState& state, const std::optional<LinkSnapshot>& link);

}  // namespace tarvelo
