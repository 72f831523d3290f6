#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvelo {

namespace {

bool TryLock(QLockFile& lock)
{
    // Only a dead owner makes the file stale; a copy that has been running for days keeps its lock.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) return true;
    return lock.error() != QLockFile::LockFailedError;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString& lockFilePath) : m_lock(lockFilePath) {}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::acquire()
{
    return TryLock(m_lock);
}

bool SingleInstanceLock::acquireFolder(const QString& appPath)
{
    m_folderLock = std::make_unique<QLockFile>(FolderPath(appPath));
    return TryLock(*m_folderLock);
}

QString SingleInstanceLock::FolderPath(const QString& appPath)
{
    return QDir(appPath).filePath(QStringLiteral("Tarvelo.lock"));
}

QString SingleInstanceLock::DefaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    // The temporary folder is shared between users; the user's name keeps their locks apart.
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    user.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    return QDir(folder).filePath(QStringLiteral("Tarvelo-%1.lock").arg(user));
}

}  // namespace tarvelo
