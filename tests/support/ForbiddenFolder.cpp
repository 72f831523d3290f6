/*
 * Takes away write permission on a folder, and root's power to ignore that, until the object is
 * destroyed.
 */
#include "support/ForbiddenFolder.h"

#include <QFile>

#include <sys/fsuid.h>
#include <unistd.h>

namespace tarvelo::test {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

ForbiddenFolder::ForbiddenFolder(QString folder) : m_folder(std::move(folder))
{
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
    if (::geteuid() == 0) {
        ::setfsuid(kNobody);
        m_asNobody = true;
    }
}

ForbiddenFolder::~ForbiddenFolder()
{
    // Root's identity must return first: the user nobody could not change the mode of a folder it
    // does not own.
    if (m_asNobody) ::setfsuid(0);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace tarvelo::test
