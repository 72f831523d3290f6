#pragma once

namespace tarvelo {

struct ApplicationState;
struct Platform;

enum class SaveAnswer { NotAsked, Yes, No };

// The question asked before a command that would lose a finished measurement nobody has saved yet
// (message 228, Yes and No). NotAsked when there is nothing unsaved.
SaveAnswer AskToSaveUnsavedData(const ApplicationState& state, Platform& platform);

}  // namespace tarvelo
