/*
 * Asks whether to save a finished measurement before a command discards it, and deletes its
 * recovery file only on an explicit No. A Yes saves nothing here: the caller does that, and the
 * recovery file stays until then.
 */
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
    switch (answer) {
        case MsgAnswer::Yes:
            return SaveAnswer::Yes;
        case MsgAnswer::No:
            // The data are let go: they are not offered again at the next start.
            RemoveRecoveryFile(state);
            return SaveAnswer::No;
        // Every answer other than Yes and No counts as Cancel and keeps the recovery file.
        default:
            return SaveAnswer::Cancel;
    }
}

}  // namespace tarvelo
