#include "platform/SingleInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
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

bool SingleInstanceLock::acquirePort(const QString& device, const QString& folder)
{
    const QString path = PortPath(device, folder);
    // Held already (a main window made again): a second lock of ours on it would fail on ourselves.
    if (m_portLock && m_portLock->isLocked() && m_portLock->fileName() == path) return true;
    m_portLock = std::make_unique<QLockFile>(path);
    return TryLock(*m_portLock);
}

QString SingleInstanceLock::PortLockFolder()
{
    // Beside the user's own lock: the system keeps other users off an open port already.
    return QFileInfo(DefaultPath()).path();
}

QString SingleInstanceLock::PortPath(const QString& device, const QString& folder)
{
    // A link to the device (a simulator's, a udev name) is the device it points to.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? device : canonical).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("Tarvelo-port-%1.lock").arg(QString::fromLatin1(hash.left(16))));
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
