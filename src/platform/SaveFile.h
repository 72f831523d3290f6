#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace tarvelo {

// Ends a save through a QSaveFile: the new file replaces the old one only when every byte of it
// reached the disk. Qt 6.4's commit() closes the file without looking at the flush of its buffer,
// so a write that stayed in the buffer (any file below 16 KiB) and then failed on a full disk would
// be lost and the cut-off file would replace the old one. The buffer is flushed and checked first;
// on a failure the new file is dropped, the old one stays as it was and the result is false.
bool CommitSaveFile(QSaveFile& file);

// Replaces the file at path with bytes in one step: the old file stays unless the whole new one is
// on disk. directWriteFallback lets a folder that forbids new files still have a writable file
// rewritten in place (then without that guarantee).
enum class DirectWrite { Never, WhenFolderForbidsNewFiles };
bool SaveWholeFile(const QString& path, const QByteArray& bytes, DirectWrite directWrite = DirectWrite::Never);

}  // namespace tarvelo
