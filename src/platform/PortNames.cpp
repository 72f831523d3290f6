/*
 * Turns a port name into the path that is opened. An environment variable named after the port is
 * looked up first and wins on every platform; without it, systems other than Windows map the
 * number to a built-in port or to a place in the adapter list. That list is read afresh from the
 * file system on each lookup that needs it.
 */
#include "platform/PortNames.h"

#include "common/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace tarvelo {

namespace {

// canonicalFilePath() is empty for a path that does not exist; the path then passes unchanged, so
// a set override never turns into "no device".
QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

#ifndef Q_OS_WIN
constexpr int kBuiltInPorts = 4;  // COM1..COM4 are /dev/ttyS0..3; adapters follow from COM5 on

// USB serial adapters in an order that survives replugging: udev names them after vendor, model
// and serial number. Without udev, the kernel's own names in the order it numbered them.
QStringList UsbAdapters()
{
    QDir byId(QStringLiteral("/dev/serial/by-id"));
    if (byId.exists()) {
        QStringList names = byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (QString& name : names) name = byId.filePath(name);
        return names;
    }
    QStringList devices;
    for (const QString& kind : {QStringLiteral("ttyUSB"), QStringLiteral("ttyACM")}) {
        // Device nodes are not regular files, so entryList leaves them out unless QDir::System is
        // given.
        QStringList names = QDir(QStringLiteral("/dev")).entryList({kind + QLatin1Char('*')}, QDir::System);
        // Sorted by number, since by text ttyUSB10 would come before ttyUSB2.
        std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
            return a.mid(kind.size()).toInt() < b.mid(kind.size()).toInt();
        });
        for (const QString& name : names) devices << QStringLiteral("/dev/") + name;
    }
    return devices;
}
#endif

QString BarePortName(const QString& portName)
{
    QString name = portName.trimmed();
    if (name.startsWith(QLatin1String("\\\\.\\"))) name = name.mid(4);
    return name;
}

}  // namespace

std::optional<int> PortNumber(const QString& portName)
{
    const QString tail = portName.mid(3);
    if (tail.trimmed().isEmpty()) return std::nullopt;
    const double value = RoundHalfEven(LenientNumber(tail));
    // Checked while still a double, so an oversized number is rejected before the cast to int
    // could overflow.
    if (value < 1 || value > std::numeric_limits<qint16>::max()) return std::nullopt;
    return static_cast<int>(value);
}

QString ResolvePortDevice(const QString& portName)
{
    const QString name = BarePortName(portName).toUpper();
    const QByteArray override = qgetenv(("TARVELO_" + name).toLatin1().constData());
    if (!override.isEmpty()) return Canonical(QString::fromLocal8Bit(override));
#ifdef Q_OS_WIN
    return name;
#else
    // PortNumber skips three characters without looking at them, so the prefix has to be checked
    // here.
    const std::optional<int> number = name.startsWith(QLatin1String("COM")) ? PortNumber(name) : std::nullopt;
    if (!number) return {};
    if (*number <= kBuiltInPorts) return QStringLiteral("/dev/ttyS%1").arg(*number - 1);
    const QStringList adapters = UsbAdapters();
    // COM5 gives 5 - 4 - 1 = 0, the first adapter; with two adapters, COM7 gives 2 and stands for
    // no device.
    const int index = *number - kBuiltInPorts - 1;
    if (index < adapters.size()) return Canonical(adapters[index]);
    return {};
#endif
}

}  // namespace tarvelo
