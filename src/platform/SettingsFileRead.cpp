/*
 * Loads a small file whole into memory, or gives nothing when it is missing, unreadable or over a
 * size limit. An empty file still gives a value, an empty array.
 */
#include "platform/SettingsFileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcSettingsRead, "tarvelo.files")

}  // namespace

std::optional<QByteArray> ReadSettingsFile(const QString& path, qint64 maxBytes)
{
    if (!QFileInfo::exists(path)) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcSettingsRead).noquote() << "cannot read" << path << "-" << file.errorString() << "- defaults used";
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(maxBytes + 1);
    // read() returns an empty array both at the end of a file and on a failure; error() tells them
    // apart.
    if (file.error() != QFileDevice::NoError) {
        qCInfo(lcSettingsRead).noquote() << "cannot read" << path << "-" << file.errorString() << "- defaults used";
        return std::nullopt;
    }
    // With a limit of 1048576, a file of exactly that size passes and one of 1048577 is refused.
    if (bytes.size() > maxBytes) {
        qCInfo(lcSettingsRead).noquote() << "not read:" << path << "holds more than" << maxBytes
                                         << "bytes, more than any settings the program writes - defaults used";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tarvelo
