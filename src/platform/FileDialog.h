#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString initialFolder;
    // Filters in the form "All Files (*.*)|*.*|CSV FILE (*.csv)|*.CSV|": description and pattern
    // pairs, each followed by "|".
    QString filter;
    int selectedFilter = 1;  // 1-based, as the pairs are counted
    QString title;
    // The name a save dialog offers in its name field, in the initial folder; empty for none.
    QString proposedName;
    // Folders the dialog offers besides its initial one, such as where the user last saved or opened.
    QStringList places;
};

// Who picks a file: the desktop's dialog in the application, a script in the tests. A save dialog
// asks before an existing file is replaced.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
};

// The one way the program asks for a file name; std::nullopt when the user cancelled.
std::optional<QString> ChooseFile(FileDialogService& service, const FileDialogRequest& request);

}  // namespace tarvelo
