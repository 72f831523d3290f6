#include "app/AppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tarvelo {

namespace {

const char kOverrideVariable[] = "TARVELO_APP_DIR";

// Permission bits and ACLs do not tell the whole truth (a read-only mount, Windows folders under
// Program Files that report writable), so the folder is asked by creating a file in it.
bool CanWriteIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tarvelo-write-probe-XXXXXX")));
    return probe.open();
}

QString Normalised(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

QString Created(const QString& folder)
{
    QDir().mkpath(folder);
    return Normalised(folder);
}

}  // namespace

AppPathCandidates ProcessAppPathCandidates()
{
    return {qEnvironmentVariable(kOverrideVariable), QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
}

QString ResolveAppPath(const AppPathCandidates& candidates)
{
    if (!candidates.overrideFolder.isEmpty()) return Created(candidates.overrideFolder);
    if (!candidates.executableFolder.isEmpty() && CanWriteIn(candidates.executableFolder))
        return Normalised(candidates.executableFolder);
    return Created(candidates.perUserFolder);
}

QString ResolveAppPath()
{
    return ResolveAppPath(ProcessAppPathCandidates());
}

}  // namespace tarvelo
