#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvelo {

// How the system-information button finds and starts a program; a test hands in its own.
struct SystemInfoLauncher {
    // The absolute path of an installed program of that name; empty when there is none.
    std::function<QString(const QString& name)> findExecutable;
    // Starts the program on its own, not as a child that ends with us; false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};

// Looks on the search path and starts with QProcess.
SystemInfoLauncher InstalledSystemInfoLauncher();

enum class SystemInfoResult { Started, NotInstalled, NotStarted };

// Starts the first installed system-information program of a fixed list of names.
SystemInfoResult LaunchSystemInfo(const SystemInfoLauncher& launcher = InstalledSystemInfoLauncher());

}  // namespace tarvelo
