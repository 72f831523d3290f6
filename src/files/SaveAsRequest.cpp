/*
 * Fills in the request for a save dialog from the application state and a list of file types, and
 * reports a failed save in a message box; neither function opens the dialog or writes a file.
 */
#include "files/SaveAsRequest.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {

FileDialogRequest SaveAsRequest(const ApplicationState& state, const QString& startFolder,
                                std::initializer_list<SavedFileType> types, const QString& title)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialFolder = startFolder.isEmpty() ? state.DefaultFolder : startFolder;
    for (const SavedFileType& type : types) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(type.extension);
        // A type with extension "csv" adds its translated name and " (*.csv)|*.csv|", so the
        // filter text ends with a bar.
        request.filter += ResString(state, type.nameId) + QStringLiteral(" (") + pattern + QStringLiteral(")|") +
                          pattern + QLatin1Char('|');
    }
    // Filters count from 1.
    request.selectedFilter = 1;
    request.title = title;
    return request;
}

void ShowSaveAsProblem(const ApplicationState& state, Platform& platform, int stringId)
{
    ShowMessage(platform.messages, ResString(state, stringId), MsgButtons::Ok, MsgIcon::Exclamation,
                MessageBoxTitle(state));
}

}  // namespace tarvelo
