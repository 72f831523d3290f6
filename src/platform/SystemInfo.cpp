#include "platform/SystemInfo.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace tarvelo {

namespace {

// The programs that show this computer's hardware and system, best first. Only these names are
// ever started, never a path taken from a file or a setting.
QStringList SystemInfoPrograms()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("msinfo32")};
#else
    return {QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor"), QStringLiteral("kinfocenter")};
#endif
}

}  // namespace

SystemInfoLauncher InstalledSystemInfoLauncher()
{
    return {[](const QString& name) { return QStandardPaths::findExecutable(name); },
            [](const QString& program, const QStringList& arguments) {
                return QProcess::startDetached(program, arguments);
            }};
}

SystemInfoResult LaunchSystemInfo(const SystemInfoLauncher& launcher)
{
    for (const QString& name : SystemInfoPrograms()) {
        const QString program = launcher.findExecutable(name);
        // A relative answer would be resolved against the working folder: never start that.
        if (program.isEmpty() || QDir::isRelativePath(program)) continue;
        return launcher.startDetached(program, {}) ? SystemInfoResult::Started : SystemInfoResult::NotStarted;
    }
    return SystemInfoResult::NotInstalled;
}

}  // namespace tarvelo
