/*
 * Logs each file choice, cancelled or not, on its way from the service to the caller.
 */
#include "platform/FileDialog.h"

#include "platform/MessageBox.h"

namespace tarvelo {

std::optional<QString> ChooseFile(FileDialogService& service, const FileDialogRequest& request)
{
    auto chosen = service.choose(request);
    // An empty optional must not be dereferenced, hence the placeholder.
    qCInfo(lcUi).noquote() << "file dialog:" << (request.mode == FileDialogRequest::Mode::Save ? "save" : "open")
                           << (chosen ? *chosen : QStringLiteral("(cancelled)"));
    return chosen;
}

}  // namespace tarvelo
