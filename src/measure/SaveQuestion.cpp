#include "measure/SaveQuestion.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "measure/RecoveryFile.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {

SaveAnswer AskToSaveUnsavedData(const ApplicationState& state, Platform& platform)
{
    if (state.DataPresent != 1 || state.DataSaved != 0) return SaveAnswer::NotAsked;
    const MsgAnswer answer = ShowMessage(platform.messages, ResString(state, kStrDataNotSaved), MsgButtons::YesNo,
                                         MsgIcon::Critical, MessageBoxTitle(state));
    // No lets the data go: they are not offered again at the next start.
    if (answer == MsgAnswer::No) RemoveRecoveryFile(state);
    return answer == MsgAnswer::Yes ? SaveAnswer::Yes : SaveAnswer::No;
}

}  // namespace tarvelo
