#pragma once

#include "dialogs/VolumeCatalog.h"

namespace tarvelo {

// The roots and mounted volumes of this computer, without the file systems that only hold what the
// system makes up at run time (memory, process and device views), where nobody keeps data.
class SystemVolumeCatalog final : public VolumeCatalog {
public:
    QList<Volume> volumes() override;
    VolumeState state(const QString& rootPath) override;
};

}  // namespace tarvelo
