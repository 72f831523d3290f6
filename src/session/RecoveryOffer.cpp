#include "session/RecoveryOffer.h"

#include "common/ApplicationState.h"
#include "files/DataFileRequest.h"
#include "files/DataSaveLoad.h"
#include "i18n/StringTable.h"
#include "measure/RecoveryFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

// The same dialog as the main window's Save command.
std::optional<QString> chooseDataFile(const ApplicationState& state, Platform& platform)
{
    return ChooseFile(platform.fileDialogs, DataFileRequest(state, FileDialogRequest::Mode::Save));
}

}  // namespace

void OfferRecoveredMeasurement(const ApplicationState& state, Platform& platform)
{
    RecoveryFile file(RecoveryFile::PathIn(state.AppPath));
    RecoveryFile::ReadResult read = file.read();
    switch (read.status) {
        case RecoveryFile::Status::Missing:
            return;
        case RecoveryFile::Status::NothingToSave:
            file.remove();
            return;
        case RecoveryFile::Status::Damaged:
            ShowMessage(platform.messages, ResString(state, kStrRecoveryDamaged), MsgButtons::Ok, MsgIcon::Exclamation,
                        MessageBoxTitle(state));
            file.remove();
            return;
        case RecoveryFile::Status::Recovered:
            break;
    }

    const MsgAnswer answer = ShowMessage(platform.messages, ResString(state, kStrSaveRecoveredQuestion),
                                         MsgButtons::YesNo, MsgIcon::Exclamation, MessageBoxTitle(state));
    // Escape or the close box decides nothing: the measurement is offered again at the next start.
    if (answer == MsgAnswer::Cancel) return;
    if (answer != MsgAnswer::Yes) {
        file.remove();
        return;
    }
    const std::optional<QString> path = chooseDataFile(state, platform);
    if (!path) return;

    // The data file is written from a table of its own, so the empty main window stays as it is.
    RecoveredMeasurement& recovered = *read.measurement;
    ApplicationState saving = state;
    saving.Table = std::move(recovered.table);
    const RecoveryHeader& header = recovered.header;
    if (SaveDataFile(saving, platform, *path, header.dateText, header.kFactorText, saving.Table.DataCount,
                     SevenColumnLayout))
        file.remove();
}

}  // namespace tarvelo
