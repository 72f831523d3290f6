/*
 * Keeps one password as UTF-8 text in a file of its own. Reading checks the permission bits before
 * opening the file, limits its size and strips trailing line breaks; writing goes through a
 * temporary file that replaces the old one only at the end.
 */
#include "net/PasswordFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace tarvelo {
namespace {

const QString kFileName = QStringLiteral("Network.password");
constexpr qint64 kMaxPasswordBytes = 4096;

}  // namespace

QString PasswordFilePath(const QString& appPath)
{
    return QDir(appPath).filePath(kFileName);
}

PasswordRead ReadPasswordFile(const QString& path)
{
    struct stat info {};
    // Whatever makes stat fail, the result is the default one, Missing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return {PasswordRead::Status::TooOpen, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {PasswordRead::Status::Unreadable, {}};
    // Asks for one byte over the limit, so that a file of 4097 bytes or more is told from one of
    // exactly 4096.
    QByteArray bytes = file.read(kMaxPasswordBytes + 1);
    if (bytes.size() > kMaxPasswordBytes) return {PasswordRead::Status::Unreadable, {}};
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    return {PasswordRead::Status::Ok, QString::fromUtf8(bytes)};
}

bool WritePasswordFile(const QString& path, const QString& password)
{
    // Removing a password that was never stored counts as success.
    if (password.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Narrowed before the secret is written, so no moment exists in which others could read it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    const QByteArray bytes = password.toUtf8();
    // Until commit succeeds, the earlier file stays as it was.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

}  // namespace tarvelo
