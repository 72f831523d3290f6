#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tarvelo {

// The lock that keeps a second copy of the application from starting. It is a lock file that names
// the process holding it: a copy that crashed leaves the file behind, and the next start sees that
// its owner is gone and takes the lock over, so a crash never locks the user out.
//
// Two copies can also meet in one application folder while they run for different users (another
// login, sudo, a portable copy on a shared drive): they would write each other's settings and
// recovery file. So the lock also covers the application folder, with a lock file in it.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& lockFilePath);
    ~SingleInstanceLock();

    // True when this process now holds the lock; false while another running copy holds it.
    // A lock file that cannot be created at all (no writable folder) does not keep the program
    // from starting: the check is a convenience for the user, not a safety interlock.
    bool acquire();
    // The same for the lock file of the application folder, held with the first one.
    bool acquireFolder(const QString& appPath);

    // For a copy with an application folder of its own: the lock of the serial device it measures
    // on, which no second copy of the user may use.
    bool acquirePort(const QString& device, const QString& folder = PortLockFolder());
    // The per-user lock file: in the session's runtime folder, else in the temporary folder.
    static QString DefaultPath();
    // The lock file in an application folder.
    static QString FolderPath(const QString& appPath);
    // The lock file of a serial device in a folder, by default the folder of the per-user lock.
    static QString PortPath(const QString& device, const QString& folder = PortLockFolder());
    static QString PortLockFolder();

private:
    QLockFile m_lock;
    std::unique_ptr<QLockFile> m_folderLock;
    std::unique_ptr<QLockFile> m_portLock;
};

}  // namespace tarvelo
