#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// Keeps the instrument's measurement program (the Dust... variables, seconds and K-factor aside) in
// a profile file. A failed save shows message 235; entries written before it stay. True on success.
bool SaveProgramFile(const ApplicationState& state, Platform& platform, const QString& path);

// Reads the program back. A missing file, section or entry gives 0 or empty text, without a message;
// a file that exists and cannot be read shows message 236 and changes nothing. True on success.
bool LoadProgramFile(ApplicationState& state, Platform& platform, const QString& path);

}  // namespace tarvelo
