#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace tarvelo {

// Reads a line, numbered from 1; false when the line is refused. Called from several threads at
// once, never twice for one line.
using LineRead = std::function<bool(QByteArrayView line, qint32 index)>;

// Lines 1 to count of the bytes, with the line ends LineReader knows, handed to read by several
// threads at once, each reading a stretch of whole lines. Returns the number of the first line that
// is missing or that read refused, or none when every line was read. Lines after a refused one may
// have been read as well; lines after the count are not read.
std::optional<qint32> ReadLinesInPieces(QByteArrayView bytes, qint32 count, const LineRead& read);

}  // namespace tarvelo
