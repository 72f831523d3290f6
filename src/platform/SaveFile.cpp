#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcSave, "tarvelo.files")

// Hands every write on to the file and remembers the first that fell short. Qt's PDF and SVG writers
// go on after a failed write and report success, and a file device forgets its error at its next
// write, so neither the writer's answer nor the file's error tells of a full disk.
class CheckedWrites final : public QIODevice {
public:
    explicit CheckedWrites(QIODevice& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool failed() const { return m_failed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (!m_failed && m_file.write(data, length) == length) return length;
        m_failed = true;
        return -1;
    }

private:
    QIODevice& m_file;
    bool m_failed = false;
};

// The writer's bytes, every one of them accepted by the file and its buffer flushed.
bool WriteChecked(QFileDevice& file, const std::function<bool(QIODevice&)>& write)
{
    CheckedWrites checked(file);
    return write(checked) && !checked.failed() && file.flush();
}

}  // namespace

bool CommitSaveFile(QSaveFile& file)
{
    QString failure;
    return CommitSaveFile(file, failure);
}

bool CommitSaveFile(QSaveFile& file, QString& failure)
{
    if (!file.isOpen()) {
        failure = file.errorString();
        return false;
    }
    // A flush that the disk cut short (full, or a file-size limit) fails without a reason of the
    // system's; a second one writes the rest or makes the system say why. Only a clean file gets it,
    // so an earlier failed write is never forgotten.
    const bool clean = file.error() == QFileDevice::NoError;
    bool flushed = file.flush();
    if (!flushed && clean) {
        file.unsetError();
        flushed = file.flush();
    }
    if (!flushed || file.error() != QFileDevice::NoError) {
        failure = file.errorString();
        qCInfo(lcSave).noquote() << "cannot write" << file.fileName() << failure;
        file.cancelWriting();
        return false;
    }
    if (file.commit()) return true;
    failure = file.errorString();
    qCInfo(lcSave).noquote() << "cannot replace" << file.fileName() << failure;
    return false;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes)
{
    QString failure;
    return SaveWholeFile(path, bytes, failure);
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString& failure)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
        qCInfo(lcSave).noquote() << "cannot create" << path << failure;
        return false;
    }
    qint64 written = file.write(bytes);
    // As for a flush: a write cut short is tried again for the rest, which completes the file or
    // gives the system's reason.
    if (written >= 0 && written < bytes.size()) {
        const qint64 rest = file.write(bytes.constData() + written, bytes.size() - written);
        if (rest > 0) written += rest;
    }
    if (written != bytes.size()) {
        failure = file.errorString();
        qCInfo(lcSave).noquote() << "cannot write" << path << failure;
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, failure);
}

bool SaveDerivedFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    if (!QFileInfo::exists(path)) {
        // Created as any new file is, so it gets the permissions the user's mask gives new files.
        const QFileInfo target(path);
        QFile partial(target.dir().filePath(
            QStringLiteral(".%1.%2.part").arg(target.fileName(), QString::number(QCoreApplication::applicationPid()))));
        if (partial.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            bool written = WriteChecked(partial, write);
            partial.close();
            written = written && partial.error() == QFileDevice::NoError;
            // The rename never replaces a file: one that appeared meanwhile is replaced as above.
            if (written && partial.rename(path)) return true;
            if (!written) qCInfo(lcSave).noquote() << "cannot write" << path << partial.errorString();
            partial.remove();
            if (!written) return false;
        }
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteChecked(file, write) && CommitSaveFile(file);
}

}  // namespace tarvelo
