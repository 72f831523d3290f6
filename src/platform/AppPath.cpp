#include "platform/AppPath.h"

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

// Where packages install programs. Root can write there, and a copy run with sudo would leave its
// settings and language file beside the system's executables; such a copy is never portable.
const char* const kSystemPrefixes[] = {"/usr", "/opt"};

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

bool IsSystemInstallFolder(const QString& folder)
{
#if defined(Q_OS_UNIX)
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    const QString path = QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    for (const char* prefix : kSystemPrefixes) {
        const QLatin1String root(prefix);
        if (path == root || path.startsWith(root + u'/')) return true;
    }
#else
    Q_UNUSED(folder);
#endif
    return false;
}

AppPathCandidates ProcessAppPathCandidates()
{
    return {qEnvironmentVariable(kOverrideVariable), QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
}

QString ResolveAppPath(const AppPathCandidates& candidates)
{
    if (!candidates.overrideFolder.isEmpty()) return Created(candidates.overrideFolder);
    const QString& executable = candidates.executableFolder;
    if (!executable.isEmpty() && !IsSystemInstallFolder(executable) && CanWriteIn(executable))
        return Normalised(executable);
    return Created(candidates.perUserFolder);
}

QString ResolveAppPath()
{
    return ResolveAppPath(ProcessAppPathCandidates());
}

}  // namespace tarvelo
