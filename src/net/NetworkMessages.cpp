/*
 * Turns network errors and the state of the broker link into text in the user's language. Both map
 * an enum to a string id first and let ResString fetch the wording. ShowNetworkMessage puts an
 * error in a dialog, while LinkStatusText builds the status bar's line from a snapshot; neither
 * keeps anything between calls.
 */
#include "net/NetworkMessages.h"

#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

// Without a default case, an enumerator added to NetworkMessage needs its own case here, or its
// text is looked up under id 0.
int MessageId(NetworkMessage message)
{
    switch (message) {
        case NetworkMessage::LoginRefused:
            return kStrBrokerLoginRefused;
        case NetworkMessage::CertificateRejected:
            return kStrBrokerCertificateRejected;
        case NetworkMessage::PasswordFileTooOpen:
            return kStrPasswordFileTooOpen;
        case NetworkMessage::PasswordFileUnreadable:
            return kStrPasswordFileUnreadable;
        case NetworkMessage::SettingsNotSaved:
            return kStrNetworkSettingsNotSaved;
        case NetworkMessage::InvalidTopicNames:
            return kStrTopicNamesInvalid;
        case NetworkMessage::TopicNamesTooLong:
            return kStrTopicNamesTooLong;
        case NetworkMessage::CaFileUnreadable:
            return kStrCaFileUnreadable;
        case NetworkMessage::HostEmpty:
            return kStrBrokerHostEmpty;
    }
    return 0;
}

// A problem with a text of its own wins over the state: HostNotFound while Reconnecting shows the
// reason, not the reconnecting text. None and Refused have no such text and go on to the second
// switch.
int StateId(const LinkSnapshot& link)
{
    switch (link.problem) {
        case LinkProblem::HostNotFound:
            return kStrLinkHostNotFound;
        case LinkProblem::LoginRefused:
            return kStrLinkLoginRefused;
        case LinkProblem::CertificateRejected:
            return kStrLinkCertificateRejected;
        case LinkProblem::SetupFailed:
            return kStrLinkSetupFailed;
        case LinkProblem::LibraryMissing:
            return kStrLinkLibraryMissing;
        case LinkProblem::None:
        case LinkProblem::Refused:
            break;
    }
    switch (link.state) {
        case LinkState::Connected:
            return kStrLinkConnected;
        case LinkState::Connecting:
            return kStrLinkConnecting;
        case LinkState::Reconnecting:
            return kStrLinkReconnecting;
    }
    return kStrLinkConnecting;
}

}  // namespace

void ShowNetworkMessage(const ApplicationState& state, Platform& platform, NetworkMessage message, const QString& path)
{
    QString text = ResString(state, MessageId(message));
    // Only a text with a place for the path gets it: arg() on one without a marker would just log
    // a warning.
    if (text.contains(QLatin1String("%1"))) text = text.arg(path);
    ShowMessage(platform.messages, text, MsgButtons::Ok, MsgIcon::Critical, MessageBoxTitle(state));
}

QString LinkStatusText(const ApplicationState& state, const std::optional<LinkSnapshot>& link)
{
    if (!link) return QString();
    QString text = ResString(state, StateId(*link));
    if (link->waitingSamples > 0) text += ResString(state, kStrLinkSamplesWaiting).arg(link->waitingSamples);
    return text;
}

}  // namespace tarvelo
