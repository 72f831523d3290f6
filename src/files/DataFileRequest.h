#pragma once

#include "platform/FileDialog.h"

class QDateTime;

namespace tarvelo {

struct ApplicationState;

// The open or save dialog of a data file: the data folder, "All Files" and the CSV filter, the CSV
// filter chosen.
FileDialogRequest DataFileRequest(const ApplicationState& state, FileDialogRequest::Mode mode);

// The name a live measurement's file is offered under: the instrument and the start on the PC's
// clock, "VT62-20270104-0832.csv", so a folder of measurements sorts by time.
QString LiveDataFileName(const QDateTime& startedAt);

}  // namespace tarvelo
