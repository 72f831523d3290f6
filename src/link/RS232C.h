#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class SerialPort;

// Opens the instrument's port with the line settings of the state. True in debug mode (nothing is
// opened) and when the port is already open (its configuration then stays as it is). A failure
// shows RsPort followed by string 217 and gives false.
bool OpenPort(ApplicationState& state, Platform& platform, SerialPort& port);
// OpenPort without its message: false when the port cannot be opened, port.ErrorText() saying why.
bool OpenPortQuietly(ApplicationState& state, SerialPort& port);
// Closes the port when it is open (in debug mode nothing was opened); always true.
bool ClosePort(SerialPort& port);
// Whether the device of "\\.\COMn" (or "COMn") exists and can be opened for exclusive use right now.
// A port that this or another program holds counts as absent. Shows nothing.
bool ProbePort(const QString& deviceName);

}  // namespace tarvelo
