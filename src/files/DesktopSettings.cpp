#include "files/DesktopSettings.h"

#include "common/ApplicationState.h"
#include "common/JoinPath.h"
#include "platform/SaveFile.h"
#include "platform/SettingsFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcDesktop, "tarvelo.files")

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

// The file's text as QSettings writes it, made in the scratch folder. QSettings reports no error
// for a file the disk cut off, and reads back what it remembers rather than the file: the text is
// read back from a copy under a name it has not seen.
std::optional<QByteArray> settingsText(const QTemporaryDir& scratch, const DesktopSettings& settings)
{
    const QString made = scratch.filePath(QStringLiteral("made.ini"));
    {
        QSettings file(made, QSettings::IniFormat);
        file.setValue(kGeometryKey, settings.windowGeometry);
        file.setValue(kSplitterKey, settings.splitterState);
        file.setValue(kSaveFolderKey, settings.saveFolder);
        file.setValue(kOpenFolderKey, settings.openFolder);
        file.setValue(kExportFolderKey, settings.exportFolder);
        file.setValue(kRecentFilesKey, settings.recentFiles);
    }
    QFile madeFile(made);
    if (!madeFile.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = madeFile.readAll();
    const QString copy = scratch.filePath(QStringLiteral("copy.ini"));
    QFile copyFile(copy);
    if (!copyFile.open(QIODevice::WriteOnly) || copyFile.write(text) != text.size() || !copyFile.flush())
        return std::nullopt;
    copyFile.close();
    if (ReadDesktopSettings(copy) != settings) return std::nullopt;
    return text;
}

}  // namespace

QString DesktopSettingsPath(const ApplicationState& state)
{
    return JoinPath(state.AppPath, kFileName);
}

DesktopSettings ReadDesktopSettings(const QString& path)
{
    DesktopSettings settings;
    // QSettings reads a whole file, however large: only one of a sane size reaches it.
    if (!ReadSettingsFile(path)) return settings;
    const QSettings file(path, QSettings::IniFormat);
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
    // QSettings makes the text in a scratch file, which replaces the old file in one step: the old
    // layout stays unless the new one was written whole.
    const QTemporaryDir scratch;
    const std::optional<QByteArray> text = scratch.isValid() ? settingsText(scratch, settings) : std::nullopt;
    if (!text) {
        qCInfo(lcDesktop).noquote() << "cannot write" << path << "- its text cannot be made in" << scratch.path();
        return false;
    }
    return SaveWholeFile(path, *text);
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
