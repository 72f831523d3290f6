#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvelo {

struct ApplicationState;

// What a desktop user expects a program to remember between runs and that the instrument's own
// settings file has no place for: where the main window stood, the border between chart and
// table, the last folders of Save, Open and Export, and the recent data files. It is a file of its
// own beside Tarvelo.ini, so Tarvelo.ini keeps exactly the lines other copies of the program read.
struct DesktopSettings {
    QByteArray windowGeometry;
    QByteArray splitterState;
    QString saveFolder;
    QString openFolder;
    QString exportFolder;
    QStringList recentFiles;  // newest first

    bool operator==(const DesktopSettings&) const = default;
};

// The most recent files the File menu lists.
inline constexpr int kRecentFileCount = 8;

// TarveloDesktop.ini in the application folder.
QString DesktopSettingsPath(const ApplicationState& state);

// Missing or unreadable keys read as empty; a damaged file only costs the remembered layout.
DesktopSettings ReadDesktopSettings(const QString& path);
// Replaces the file; the old one stays unless the new one was written whole. False, and logged,
// when the file could not be written.
bool WriteDesktopSettings(const QString& path, const DesktopSettings& settings);

// path at the top of the list, once, the list cut to kRecentFileCount.
QStringList WithRecentFile(QStringList recent, const QString& path);

}  // namespace tarvelo
