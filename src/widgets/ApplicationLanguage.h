#pragma once

namespace tarvelo {

struct ApplicationState;

// What the whole program shows in the chosen language beyond our own string table: Qt's message-box
// buttons, file and print dialogs come from Qt's Japanese translation when the Japanese texts are
// chosen and stay English otherwise, whatever the system locale; and every window, message boxes and
// Qt's dialogs included, starts from the font of the language rule instead of the system's default
// face, which for Japanese is a monospaced one. Runs at start-up and again once the main window has
// chosen the language offset.
void ApplyApplicationLanguage(const ApplicationState& state);

}  // namespace tarvelo
