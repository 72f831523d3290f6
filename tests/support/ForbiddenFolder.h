#pragma once

#include <QString>

namespace tarvelo::test {

// While it lives, no new file can be made in folder, while a file already there can still be
// written: the folder's mode is r-x, and a test run by root, whom modes do not stop, does its file
// work as the user nobody (the file-system user id of this thread alone). The folder's files must
// be writable by others for that. Everything comes back as it was at the end.
class ForbiddenFolder {
public:
    explicit ForbiddenFolder(QString folder);
    ~ForbiddenFolder();
    ForbiddenFolder(const ForbiddenFolder&) = delete;
    ForbiddenFolder& operator=(const ForbiddenFolder&) = delete;

private:
    QString m_folder;
    bool m_asNobody = false;
};

}  // namespace tarvelo::test
