#include "platform/SaveFile.h"

#include <QLoggingCategory>
#include <QSaveFile>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcSave, "tarvelo.files")

}  // namespace

bool CommitSaveFile(QSaveFile& file)
{
    if (!file.isOpen()) return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        qCInfo(lcSave).noquote() << "cannot write" << file.fileName() << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.commit()) return true;
    qCInfo(lcSave).noquote() << "cannot replace" << file.fileName() << file.errorString();
    return false;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, DirectWrite directWrite)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(directWrite == DirectWrite::WhenFolderForbidsNewFiles);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

}  // namespace tarvelo
