#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

// The device behind a port name "COMn" (also accepted as "\\.\COMn"). The variable TARVELO_COMn
// names it when set; otherwise, on Linux, COM1 to COM4 are the built-in ports /dev/ttyS0 to
// /dev/ttyS3 and COM5 to COM15 the USB serial adapters in the order of their names under
// /dev/serial/by-id. On Windows the name stays the COM name. Existing paths are given in their
// canonical form, so two names for one device share one lock. Empty when the name
// stands for no device.
QString ResolvePortDevice(const QString& portName);

// The port number of "COMn": the number from the fourth character on ("COM12" gives 12);
// nullopt when there is none or it does not fit a port number.
std::optional<int> PortNumber(const QString& portName);

}  // namespace tarvelo
