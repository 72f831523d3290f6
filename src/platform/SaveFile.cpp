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

bool SaveWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCInfo(lcSave).noquote() << "cannot create" << path << file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        qCInfo(lcSave).noquote() << "cannot write" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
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
