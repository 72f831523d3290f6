/*
 * Turns the record of a failed exchange into the text for the user. LinkErrorMessage starts from
 * the general link error string and adds the sentence that Cause picks by the failure's kind,
 * filled in with the port name and, where the kind has them, the bytes concerned. Those bytes go
 * through Shown first, so that control characters become visible and a long text stays short.
 */
#include "link/LinkFailure.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"

namespace tarvelo {
namespace {

// Enough of a received text to recognise it; the whole of it is in RSErr.log.
constexpr qsizetype kShownBytes = 40;

// The limit counts received bytes, not shown characters: a CR uses up one of the 40 although it
// prints as four characters. Byte 0x02 comes out as <02>.
QString Shown(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes.left(kShownBytes)) {
        // Where char is signed, a byte from 0x80 up would be negative and not come out as its two
        // hex digits.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            text += QLatin1String("<CR>");
        else if (c == '\n')
            text += QLatin1String("<LF>");
        else if (u < 0x20 || u >= 0x7f)
            text += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    if (bytes.size() > kShownBytes) text += QStringLiteral("...");
    return text;
}

QString Cause(const ApplicationState& state, const LinkFailure& failure)
{
    const QString port = state.RsPort;
    switch (failure.kind) {
        case LinkFailure::Kind::None:
            return {};
        case LinkFailure::Kind::NoAnswer:
            return ResString(state, kStrRsNoAnswer).arg(port, Shown(failure.expected));
        case LinkFailure::Kind::UnexpectedAnswer:
            // One arg call with all three texts fills the markers in a single pass, so a "%1"
            // within the received bytes is not taken for a marker.
            return ResString(state, kStrRsUnexpectedAnswer).arg(port, Shown(failure.received), Shown(failure.expected));
        case LinkFailure::Kind::DamagedLine:
            return ResString(state, kStrRsDamagedLine).arg(port, Shown(failure.received));
        case LinkFailure::Kind::LineStopped:
            return ResString(state, kStrRsLineStopped).arg(port, Shown(failure.received));
        case LinkFailure::Kind::PortLost:
            return ResString(state, kStrRsPortLost).arg(port);
        case LinkFailure::Kind::CannotOpen:
            return ResString(state, kStrRsCannotOpen).arg(port, failure.detail);
        case LinkFailure::Kind::PortNotOpen:
            return ResString(state, kStrRsPortNotOpen).arg(port);
        case LinkFailure::Kind::RefusedCommand:
            return ResString(state, kStrRsRefusedCommand).arg(port);
    }
    return {};
}

}  // namespace

QString LinkErrorMessage(const ApplicationState& state, const LinkFailure& failure)
{
    const QString cause = Cause(state, failure);
    const QString text = ResString(state, kStrLinkError);
    // Kind None gives an empty cause, and the message then has no second line.
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

}  // namespace tarvelo
