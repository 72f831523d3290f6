#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace tarvelo {

// Reads a line, numbered from 1; false when the line is refused. Each reads the lines of one stretch,
// on one thread; the readers of the other stretches run at the same time.
using LineRead = std::function<bool(QByteArrayView line, qint32 index)>;

// Lines 1 to count of the bytes, with the line ends LineReader knows, read on several threads at
// once, each thread a stretch of whole lines with a reader of its own that newReader makes (called on
// that thread). Returns the number of the first line that is missing or that a reader refused, or
// none when every line was read. Lines after a refused one may have been read as well; lines after
// the count are not read.
std::optional<qint32> ReadLinesInPieces(QByteArrayView bytes, qint32 count, const std::function<LineRead()>& newReader);

}  // namespace tarvelo
