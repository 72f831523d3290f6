#pragma once

#include <QLockFile>
#include <QString>

namespace tarvelo {

// The lock that keeps a second copy of the application from starting. It is a lock file that names
// the process holding it: a copy that crashed leaves the file behind, and the next start sees that
// its owner is gone and takes the lock over, so a crash never locks the user out.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& lockFilePath);

    // True when this process now holds the lock; false while another running copy holds it.
    // A lock file that cannot be created at all (no writable folder) does not keep the program
    // from starting: the check is a convenience for the user, not a safety interlock.
    bool acquire();

    // The per-user lock file: in the session's runtime folder, else in the temporary folder.
    static QString DefaultPath();

private:
    QLockFile m_lock;
};

}  // namespace tarvelo
