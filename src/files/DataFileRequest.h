#pragma once

#include "platform/FileDialog.h"

namespace tarvelo {

struct ApplicationState;

// The open or save dialog of a data file: the data folder, "All Files" and the CSV filter, the CSV
// filter chosen.
FileDialogRequest DataFileRequest(const ApplicationState& state, FileDialogRequest::Mode mode);

}  // namespace tarvelo
