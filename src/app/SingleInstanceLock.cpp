#include "app/SingleInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvelo {

SingleInstanceLock::SingleInstanceLock(const QString& lockFilePath) : m_lock(lockFilePath)
{
    // Only a dead owner makes the file stale; a copy that has been running for days keeps its lock.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceLock::acquire()
{
    if (m_lock.tryLock(0)) return true;
    return m_lock.error() != QLockFile::LockFailedError;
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
