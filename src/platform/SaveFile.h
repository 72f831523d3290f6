#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QSaveFile;

namespace tarvelo {

// Ends a save through a QSaveFile: the new file replaces the old one only when every byte of it
// reached the disk. Qt 6.4's commit() closes the file without looking at the flush of its buffer,
// so a write that stayed in the buffer (any file below 16 KiB) and then failed on a full disk would
// be lost and the cut-off file would replace the old one. The buffer is flushed and checked first;
// on a failure the new file is dropped, the old one stays as it was and the result is false.
bool CommitSaveFile(QSaveFile& file);
// As above; on a failure, failure holds the system's reason (a full disk, a folder without write access).
bool CommitSaveFile(QSaveFile& file, QString& failure);

// Replaces the file at path with bytes in one step: the old file stays unless the whole new one is
// on disk. A folder that forbids new files keeps its file as it is: rewriting it in place would cut
// it off on a full disk. Every failure is logged.
bool SaveWholeFile(const QString& path, const QByteArray& bytes);
// As above; on a failure, failure holds the system's reason.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString& failure);

// Writes a file that can be made again from data kept elsewhere (a chart's image) through write, which
// returns false when it could not write everything. An existing file is replaced as above, the new bytes
// on disk before they take the old ones' place. A new file is written under a hidden name beside it and
// renamed into place once complete, without waiting for the disk: there is no earlier version to lose,
// and the wait was a good part of a small chart's render (GLib replaces files the same way). False,
// with no new or partial file left, when any write failed.
bool SaveDerivedFile(const QString& path, const std::function<bool(QIODevice&)>& write);

}  // namespace tarvelo
