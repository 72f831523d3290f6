/*
 * Composes the text of a file failure from the string table, the path and the cause, and shows it
 * in one message box.
 */
#include "files/FileMessages.h"

#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QDir>

namespace tarvelo {

void ShowFileFailure(const ApplicationState& state, Platform& platform, FileFailure failure, const QString& path,
                     const QString& cause)
{
    // The enumerators of FileFailure are string ids themselves, so the cast alone picks the
    // message.
    const QString text = ResString(state, static_cast<int>(failure)) + u'\n' + QDir::toNativeSeparators(path) +
                         QLatin1String(": ") + cause;
    ShowMessage(platform.messages, text, MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(state));
}

}  // namespace tarvelo
