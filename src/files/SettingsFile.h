#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Tarvelo.ini in the application folder.
QString SettingsPath(const ApplicationState& state);

// Writes every persisted setting. The file is replaced only once the new one is complete, so a full
// disk or a read-only folder leaves the previous settings in place; false then, and nothing is shown.
bool SaveSettings(const ApplicationState& state);

// Fills the settings from the file. A missing or damaged file gives the defaults of all six groups
// instead (TotalMeasureTime_Second aside, which keeps what it had); nothing is shown.
void LoadSettings(ApplicationState& state, const Platform& platform);

}  // namespace tarvelo
