#include "net/NetworkMessages.h"

#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

constexpr int kStringTitle = 101;
constexpr int kStringConnected = 411;
constexpr int kStringConnecting = 412;
constexpr int kStringReconnecting = 413;
constexpr int kStringWaiting = 414;
constexpr int kStringHostNotFound = 415;
constexpr int kStringLoginRefused = 416;
constexpr int kStringCertificateRejected = 417;
constexpr int kStringPasswordNotUsed = 418;

int MessageId(NetworkMessage message)
{
    switch (message) {
        case NetworkMessage::LoginRefused:
            return 419;
        case NetworkMessage::CertificateRejected:
            return 420;
        case NetworkMessage::PasswordFileTooOpen:
            return 421;
        case NetworkMessage::PasswordFileUnreadable:
            return 422;
        case NetworkMessage::SettingsNotSaved:
            return 423;
        case NetworkMessage::InvalidTopicNames:
            return 424;
        case NetworkMessage::CaFileUnreadable:
            return 425;
        case NetworkMessage::HostEmpty:
            return 426;
    }
    return 0;
}

int StateId(const LinkSnapshot& link)
{
    switch (link.problem) {
        case LinkProblem::HostNotFound:
            return kStringHostNotFound;
        case LinkProblem::LoginRefused:
            return kStringLoginRefused;
        case LinkProblem::CertificateRejected:
            return kStringCertificateRejected;
        case LinkProblem::None:
        case LinkProblem::Refused:
            break;
    }
    switch (link.state) {
        case LinkState::Connected:
            return kStringConnected;
        case LinkState::Connecting:
            return kStringConnecting;
        case LinkState::Reconnecting:
            return kStringReconnecting;
    }
    return kStringConnecting;
}

}  // namespace

void ShowNetworkMessage(const ApplicationState& state, Platform& platform, NetworkMessage message, const QString& path)
{
    QString text = ResString(state, MessageId(message));
    if (text.contains(QLatin1String("%1"))) text = text.arg(path);
    ShowMessage(platform.messages, text, MsgButtons::Ok, MsgIcon::Critical, ResString(state, kStringTitle));
}

QString LinkStatusText(const ApplicationState& state, const std::optional<LinkSnapshot>& link, bool publishing)
{
    if (!link || !publishing) return QString();
    QString text = ResString(state, StateId(*link));
    if (link->waitingSamples > 0) text += ResString(state, kStringWaiting).arg(link->waitingSamples);
    return text;
}

}  // namespace tarvelo
