#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <optional>

namespace tarvelo {

// Reads a text file line by line without loading it whole. A line ends at CR LF, LF or a lone CR,
// so files that passed through another editor read the same as the ones this program writes.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}

    // The next line without its line end; std::nullopt at the end of the file or on a read error.
    // A line end right before the end of the file does not start another, empty line.
    std::optional<QByteArray> next();
    // The same line as a view into the reader's buffer, valid until the next call: no copy per line.
    std::optional<QByteArrayView> nextView();

    bool failed() const { return m_failed; }
    // Bytes taken from the device so far, line ends included.
    qint64 consumed() const { return m_consumed; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;      // start of the unread bytes in the buffer
    qsizetype m_scanned = 0;  // bytes from m_pos already known to hold no line end
    bool m_skipLineFeed = false;
    bool m_failed = false;
    qint64 m_consumed = 0;
};

}  // namespace tarvelo
