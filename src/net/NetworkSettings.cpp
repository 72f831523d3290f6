/*
 * Reads and writes the broker settings as a small INI file of key=value lines. Both directions run
 * over the one table kKeys: reading looks each name up there and hands its value to Apply, writing
 * asks ValueOf for the text of each key in turn. Reading starts from the defaults of
 * NetworkSettings and changes only what a line validly sets, so it has no error to report. Writing
 * reports failure and then leaves the old file in place.
 */
#include "net/NetworkSettings.h"

#include "net/Topics.h"
#include "platform/SettingsFileRead.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace tarvelo {
namespace {

const QString kFileName = QStringLiteral("Network.ini");
const QString kSection = QStringLiteral("[Network]");

// The file's keys, in the order they are written.
enum class Key { Publish, Host, Port, Tls, CaFile, UserName, Station, TopicPrefix, HomeAssistant, Unattended };
struct KeyName {
    Key key;
    const char* name;
};
// A new setting needs an entry here as well as a case in Apply and in ValueOf; without the entry
// it is neither read nor written. Names are compared with upper and lower case distinct, so
// "tls=1" does not set TLS.
constexpr KeyName kKeys[] = {{Key::Publish, "Publish"},
                             {Key::Host, "Host"},
                             {Key::Port, "Port"},
                             {Key::Tls, "TLS"},
                             {Key::CaFile, "CAFile"},
                             {Key::UserName, "UserName"},
                             {Key::Station, "Station"},
                             {Key::TopicPrefix, "TopicPrefix"},
                             {Key::HomeAssistant, "HomeAssistant"},
                             {Key::Unattended, "Unattended"}};

// Exactly "1" or "0" counts. Anything else, such as "true" or an empty value, gives nullopt, and
// the value_or in Apply then keeps the flag as it was.
std::optional<bool> ReadFlag(const QString& text)
{
    if (text == QLatin1String("1")) return true;
    if (text == QLatin1String("0")) return false;
    return std::nullopt;
}

// Called once for each matching line, so when a key comes twice the last acceptable value holds.
// The CA file and the user name are taken as they are, even empty, while an empty host is passed
// over.
void Apply(NetworkSettings& settings, Key key, const QString& value)
{
    switch (key) {
        case Key::Publish:
            settings.publish = ReadFlag(value).value_or(settings.publish);
            return;
        case Key::Host:
            if (!value.isEmpty()) settings.host = value;
            return;
        case Key::Port: {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            // The range is checked on the wide number, before the cast: 70000 cast to quint16
            // would quietly become port 4464.
            if (ok && port >= 1 && port <= 65535) settings.port = static_cast<quint16>(port);
            return;
        }
        case Key::Tls:
            settings.tls = ReadFlag(value).value_or(settings.tls);
            return;
        case Key::CaFile:
            settings.caFile = value;
            return;
        case Key::UserName:
            settings.userName = value;
            return;
        case Key::Station:
            // Empty is let through beside the valid names because it stands for the default
            // station name.
            if (value.isEmpty() || IsValidStationName(value)) settings.station = value;
            return;
        case Key::TopicPrefix:
            if (IsValidTopicPrefix(value)) settings.topicPrefix = value;
            return;
        case Key::HomeAssistant:
            settings.homeAssistant = ReadFlag(value).value_or(settings.homeAssistant);
            return;
        case Key::Unattended:
            settings.unattended = ReadFlag(value).value_or(settings.unattended);
            return;
    }
}

// The counterpart of Apply: flags are written as the "1" and "0" that ReadFlag accepts.
QString ValueOf(const NetworkSettings& settings, Key key)
{
    const auto flag = [](bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (key) {
        case Key::Publish:
            return flag(settings.publish);
        case Key::Host:
            return settings.host;
        case Key::Port:
            return QString::number(settings.port);
        case Key::Tls:
            return flag(settings.tls);
        case Key::CaFile:
            return settings.caFile;
        case Key::UserName:
            return settings.userName;
        case Key::Station:
            return settings.station;
        case Key::TopicPrefix:
            return settings.topicPrefix;
        case Key::HomeAssistant:
            return flag(settings.homeAssistant);
        case Key::Unattended:
            return flag(settings.unattended);
    }
    return {};
}

}  // namespace

QString NetworkSettingsPath(const QString& appPath)
{
    return QDir(appPath).filePath(kFileName);
}

NetworkSettings ReadNetworkSettings(const QString& path)
{
    NetworkSettings settings;
    const std::optional<QByteArray> bytes = ReadSettingsFile(path);
    if (!bytes) return settings;
    QTextStream in(*bytes);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Split at the first '=', so a value may hold more of them: "CAFile=/etc/a=b.pem" gives
        // "/etc/a=b.pem". The section line has no '=' and is skipped here; its name is not
        // checked.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        for (const KeyName& key : kKeys)
            if (name == QLatin1String(key.name)) Apply(settings, key.key, value);
    }
    return settings;
}

// QSaveFile writes to a temporary file that takes the place of the real one at commit(). Any
// earlier failure in the chain skips commit(), and the temporary file is dropped when file goes
// out of scope.
bool WriteNetworkSettings(const QString& path, const NetworkSettings& settings)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray text = kSection.toUtf8() + '\n';
    for (const KeyName& key : kKeys) text += QByteArray(key.name) + '=' + ValueOf(settings, key.key).toUtf8() + '\n';
    // commit() does not look at the flush of its buffer: a full disk must not pass as written.
    return file.write(text) == text.size() && file.flush() && file.commit();
}

QString DefaultStationName(const QString& hostName, const QString& portName)
{
    return SanitizedStationName(hostName + QLatin1Char('-') + portName);
}

}  // namespace tarvelo
