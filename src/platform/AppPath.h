#pragma once

#include <QString>

namespace tarvelo {

// The folders that can hold the settings file, the language file and the error log.
struct AppPathCandidates {
    QString overrideFolder;    // TARVELO_APP_DIR; empty when unset
    QString executableFolder;  // where the executable lies
    QString perUserFolder;     // the user's own configuration folder for this application
};

// The candidates of this process. Needs the application object (the executable's folder and the
// application name come from it).
AppPathCandidates ProcessAppPathCandidates();

// Whether a folder lies under a system prefix where packages install programs (/usr, /opt), links
// followed.
bool IsSystemInstallFolder(const QString& folder);

// The application folder: the override when one is given; else the executable's folder when it is
// no system install folder and files can be written there (a portable copy keeps its files beside
// itself); else the per-user folder, created when missing (an installed copy, also when run as
// root). The result is absolute, in the platform's separators.
QString ResolveAppPath(const AppPathCandidates& candidates);
QString ResolveAppPath();

}  // namespace tarvelo
