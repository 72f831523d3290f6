/*
 * Shows a file failure as a message box; each FileFailure value is itself a string id, so a cast
 * finds the text.
 */
#include "files/FileMessages.h"

#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {

namespace {
}  // namespace

void ShowFileFailure(const ApplicationState& state, Platform& platform, FileFailure failure)
{
    ShowMessage(platform.messages, ResString(state, static_cast<int>(failure)), MsgButtons::Ok, MsgIcon::None,
                MessageBoxTitle(state));
}

}  // namespace tarvelo
