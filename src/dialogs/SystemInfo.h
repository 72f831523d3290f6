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

// Starts the first installed system-information program of a fixed list of names. When none is
// installed, or it does not start, nothing happens; false tells a caller that wants to know.
bool LaunchSystemInfo(const SystemInfoLauncher& launcher = InstalledSystemInfoLauncher());

}  // namespace tarvelo
