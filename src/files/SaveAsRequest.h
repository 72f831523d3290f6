#pragma once

#include "platform/FileDialog.h"

#include <QString>

#include <initializer_list>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// One type a save dialog offers: the string id of its name and its extension without the dot.
struct SavedFileType {
    int nameId;
    const char* extension;
};

// The save dialog of a file the user makes from what the window shows (an exported chart, a
// report): the folder used last or else the data folder, one filter per type, the first chosen.
FileDialogRequest SaveAsRequest(const ApplicationState& state, const QString& startFolder,
                                std::initializer_list<SavedFileType> types, const QString& title);

// A message with the exclamation icon and the program's title, for what went wrong with such a file.
void ShowSaveAsProblem(const ApplicationState& state, Platform& platform, int stringId);

}  // namespace tarvelo
