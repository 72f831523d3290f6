#pragma once

#include <QFileDevice>
#include <QString>

namespace tarvelo::test {

// Makes a folder refuse new files while the object lives. Read-only permissions alone do not stop
// root, so when the tests run as root the thread's file access also runs as an ordinary user.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // False where the platform offers no way to do it; the test should then be skipped.
    static bool supported();

private:
    QString m_path;
    QFileDevice::Permissions m_saved;
    bool m_droppedRoot = false;
};

}  // namespace tarvelo::test
