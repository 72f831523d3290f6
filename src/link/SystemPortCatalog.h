#pragma once

#include "link/PortCatalog.h"

namespace tarvelo {

// The serial ports of this computer as the communication settings see them: COMn exists when its
// device can be opened for exclusive use now.
class SystemPortCatalog final : public PortCatalog {
public:
    bool probe(int number) override;
    QString devicePath(int number) override;
};

}  // namespace tarvelo
