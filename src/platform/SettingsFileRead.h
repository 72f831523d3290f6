#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvelo {

// The settings files the program keeps (Tarvelo.ini, Language.dat, Network.ini,
// TarveloDesktop.ini) hold a few hundred bytes. A file far beyond this is not one the program
// wrote, and read whole it would cost several times its size in memory.
inline constexpr qint64 kSettingsFileMaxBytes = 1024 * 1024;

// The whole file at path; nullopt when it is missing, cannot be read or holds more than maxBytes.
// The reader then uses its defaults, as for any unreadable file. Only a missing file goes
// unlogged: it is the first start.
std::optional<QByteArray> ReadSettingsFile(const QString& path, qint64 maxBytes = kSettingsFileMaxBytes);

}  // namespace tarvelo
