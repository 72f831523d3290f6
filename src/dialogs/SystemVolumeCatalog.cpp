#include "dialogs/SystemVolumeCatalog.h"

#include <QDir>
#include <QStorageInfo>

#include <algorithm>

namespace tarvelo {
namespace {

// Qt already leaves out /proc, /sys and the like; these are mounted where a user could browse.
const QList<QByteArray> kPseudoFileSystems{"tmpfs", "devtmpfs", "ramfs", "squashfs", "efivarfs", "autofs"};

bool listed(const QStorageInfo& info)
{
    return info.isValid() && !kPseudoFileSystems.contains(info.fileSystemType());
}

QString nativeRoot(const QStorageInfo& info)
{
    return QDir::toNativeSeparators(info.rootPath());
}

}  // namespace

QList<Volume> SystemVolumeCatalog::volumes()
{
    QList<Volume> result;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!listed(info)) continue;
        const QString root = nativeRoot(info);
        const QString name = info.name();
        result.append({root, name.isEmpty() || name == root ? root : QStringLiteral("%1  [%2]").arg(root, name)});
    }
    std::sort(result.begin(), result.end(), [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    // A folder mounted twice is one place to the user.
    const auto sameRoot = [](const Volume& a, const Volume& b) { return a.rootPath == b.rootPath; };
    result.erase(std::unique(result.begin(), result.end(), sameRoot), result.end());
    return result;
}

VolumeState SystemVolumeCatalog::state(const QString& rootPath)
{
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!listed(info) || nativeRoot(info) != rootPath) continue;
        return info.isReady() ? VolumeState::Ready : VolumeState::NotReady;
    }
    return VolumeState::Gone;
}

}  // namespace tarvelo
