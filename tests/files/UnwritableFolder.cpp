/*
 * Takes the write permissions from a folder in the constructor and puts the saved ones back in the
 * destructor; for root on Linux it also switches the thread's file-system uid in between.
 */
#include "UnwritableFolder.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace tarvelo::test {
namespace {

#ifdef Q_OS_LINUX
constexpr uid_t kNobody = 65534;
#endif

}  // namespace

bool UnwritableFolder::supported()
{
#if defined(Q_OS_LINUX)
    return true;
#elif defined(Q_OS_UNIX)
    // There is no uid switch on these systems, and permissions alone do not stop root.
    return geteuid() != 0;
#else
    return false;
#endif
}

UnwritableFolder::UnwritableFolder(const QString& path) : m_path(path), m_saved(QFile::permissions(path))
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
#ifdef Q_OS_LINUX
    // Leaving file-system uid 0 also drops the capability to override permissions, for this thread.
    if (geteuid() == 0) {
        setfsuid(kNobody);
        m_droppedRoot = true;
    }
#endif
}

UnwritableFolder::~UnwritableFolder()
{
#ifdef Q_OS_LINUX
    // Root's file access has to return first: the substitute uid may not change the permissions of
    // a folder it does not own.
    if (m_droppedRoot) setfsuid(0);
#endif
    QFile::setPermissions(m_path, m_saved);
}

}  // namespace tarvelo::test
