#pragma once

#include <QList>
#include <QString>

namespace tarvelo {

// A place the folder chooser offers as a "drive": a file-system root or a mounted volume.
struct Volume {
    QString rootPath;  // in the platform's own form: "/", "/media/usb", "D:\"
    QString label;     // what the drive list shows
};

enum class VolumeState {
    Ready,     // its folders can be listed
    NotReady,  // mounted but without a medium, or not answering
    Gone,      // no longer mounted
};

// The drives the folder chooser lists. The application hands in the system's volumes; a test hands
// in volumes it can make fail.
class VolumeCatalog {
public:
    virtual ~VolumeCatalog() = default;
    virtual QList<Volume> volumes() = 0;
    // Asked again each time a drive is chosen, so a medium inserted meanwhile is found on Retry.
    virtual VolumeState state(const QString& rootPath) = 0;
};

}  // namespace tarvelo
