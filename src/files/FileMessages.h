#pragma once

#include "i18n/StringIds.h"

#include <QString>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// The messages file operations report their failures with: the two of every file operation, and
// the one for a data file that a spreadsheet saved with semicolons between the fields.
enum class FileFailure {
    Save = kStrDataFileNotSaved,
    Load = kStrDataFileNotLoaded,
    SemicolonSeparated = kStrDataFileSemicolons
};

// Shows the failure's message with an OK button under the application title, and below it a line that
// names the file and the cause: "<path>: <cause>".
void ShowFileFailure(const ApplicationState& state, Platform& platform, FileFailure failure, const QString& path,
                     const QString& cause);

}  // namespace tarvelo
