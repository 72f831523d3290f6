#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvelo {

// Where and how live samples are published. Kept in Network.ini beside Tarvelo.ini, whose layout
// stays as it is; the password lives in a file of its own (PasswordFile.h).
struct NetworkSettings {
    static constexpr quint16 kDefaultPort = 1883;

    bool publish = false;
    QString host = QStringLiteral("localhost");
    quint16 port = kDefaultPort;
    bool tls = false;
    QString caFile;
    QString userName;
    QString station;  // empty: the default station name
    QString topicPrefix = QStringLiteral("tarvelo");
    // Retained Home Assistant discovery configs for the station's sensors; removed when off.
    bool homeAssistant = false;
    // An unattended station: a measurement starts when the program starts, a recovered one is saved
    // by itself, and after a lost line the port is opened again until the instrument answers.
    bool unattended = false;

    friend bool operator==(const NetworkSettings&, const NetworkSettings&) = default;
};

QString NetworkSettingsPath(const QString& appPath);

// A missing file gives the defaults; a line that does not read keeps the default of its key.
NetworkSettings ReadNetworkSettings(const QString& path);

// Replaces the file only once the new one is complete; false when it could not be written.
bool WriteNetworkSettings(const QString& path, const NetworkSettings& settings);

// The station name when none is set: this computer's name and the instrument's port, "lab-pc-COM1".
QString DefaultStationName(const QString& hostName, const QString& portName);

}  // namespace tarvelo
