#pragma once

#include <QString>

namespace tarvelo {

// The serial ports the communication settings offer, by number (COM1 is 1). The application hands
// in the link layer's probe and device names; a test hands in the ports it wants to see.
class PortCatalog {
public:
    virtual ~PortCatalog() = default;
    // True when the port exists and can be opened at this moment (not held by another program).
    virtual bool probe(int number) = 0;
    // The device behind the port name, such as /dev/ttyUSB0, so a user can tell adapters apart.
    virtual QString devicePath(int number) = 0;
};

}  // namespace tarvelo
