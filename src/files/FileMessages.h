#pragma once

#include "i18n/StringIds.h"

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

// Shows the failure's message with an OK button under the application title.
void ShowFileFailure(const ApplicationState& state, Platform& platform, FileFailure failure);

}  // namespace tarvelo
