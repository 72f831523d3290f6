#pragma once

#include "i18n/StringIds.h"

namespace tarvelo {

struct ApplicationState;
struct Platform;

// The two messages every file operation reports its failures with.
enum class FileFailure { Save = kStrDataFileNotSaved, Load = kStrDataFileNotLoaded };

// Shows the failure's message with an OK button under the application title.
void ShowFileFailure(const ApplicationState& state, Platform& platform, FileFailure failure);

}  // namespace tarvelo
