#include "files/DesktopSettings.h"

#include "common/ApplicationState.h"
#include "common/JoinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tarvelo {
namespace {

const QString kFileName = QStringLiteral("TarveloDesktop.ini");
const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kSplitterKey = QStringLiteral("Window/Splitter");
const QString kSaveFolderKey = QStringLiteral("Folders/Save");
const QString kOpenFolderKey = QStringLiteral("Folders/Open");
const QString kExportFolderKey = QStringLiteral("Folders/Export");
const QString kRecentFilesKey = QStringLiteral("RecentFiles/Files");

// Two names for one file (a relative and an absolute path, a doubled separator) are one entry.
QString SameFileKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString DesktopSettingsPath(const ApplicationState& state)
{
    return JoinPath(state.AppPath, kFileName);
}

DesktopSettings ReadDesktopSettings(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    DesktopSettings settings;
    settings.windowGeometry = file.value(kGeometryKey).toByteArray();
    settings.splitterState = file.value(kSplitterKey).toByteArray();
    settings.saveFolder = file.value(kSaveFolderKey).toString();
    settings.openFolder = file.value(kOpenFolderKey).toString();
    settings.exportFolder = file.value(kExportFolderKey).toString();
    // Oldest first, so a list edited by hand comes back deduplicated and cut like one the program kept.
    const QStringList stored = file.value(kRecentFilesKey).toStringList();
    for (auto it = stored.crbegin(); it != stored.crend(); ++it)
        settings.recentFiles = WithRecentFile(settings.recentFiles, *it);
    return settings;
}

bool WriteDesktopSettings(const QString& path, const DesktopSettings& settings)
{
    // Every key is written anew; a damaged file left in place would keep QSettings from writing it.
    QFile::remove(path);
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kGeometryKey, settings.windowGeometry);
    file.setValue(kSplitterKey, settings.splitterState);
    file.setValue(kSaveFolderKey, settings.saveFolder);
    file.setValue(kOpenFolderKey, settings.openFolder);
    file.setValue(kExportFolderKey, settings.exportFolder);
    file.setValue(kRecentFilesKey, settings.recentFiles);
    file.sync();
    return file.status() == QSettings::NoError;
}

QStringList WithRecentFile(QStringList recent, const QString& path)
{
    if (path.isEmpty()) return recent;
    const QString key = SameFileKey(path);
    recent.removeIf([&](const QString& entry) { return SameFileKey(entry) == key; });
    recent.prepend(path);
    while (recent.size() > kRecentFileCount) recent.removeLast();
    return recent;
}

}  // namespace tarvelo
