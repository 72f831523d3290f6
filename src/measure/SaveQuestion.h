#pragma once

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Cancel: the user pressed Escape or closed the box; the command that asked ends and nothing is lost.
enum class SaveAnswer { NotAsked, Yes, No, Cancel };

// The question asked before a command that would lose a finished measurement nobody has saved yet
// (message 228, Yes and No). NotAsked when there is nothing unsaved. Only an explicit No lets the
// data go, and with them their recovery file.
SaveAnswer AskToSaveUnsavedData(const ApplicationState& state, Platform& platform);

}  // namespace tarvelo
