#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

// The broker password, alone in a file that only its owner may read (mode 0600).
QString PasswordFilePath(const QString& appPath);

struct PasswordRead {
    enum class Status { Ok, Missing, TooOpen, Unreadable };
    Status status = Status::Missing;
    QString password;  // only with Ok
};

// A file that its group or anyone else may read or write is refused and its content not taken.
PasswordRead ReadPasswordFile(const QString& path);

// Writes the file with mode 0600, replacing it once complete; an empty password removes it.
bool WritePasswordFile(const QString& path, const QString& password);

}  // namespace tarvelo
