#include "files/LineReader.h"

#include <cstring>

namespace tarvelo {
namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// The first CR or LF, or end: memchr for each, the carriage return only up to the line feed.
const char* lineEnd(const char* begin, const char* end)
{
    const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* limit = lineFeed ? lineFeed : end;
    const auto* carriageReturn =
        static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(limit - begin)));
    return carriageReturn ? carriageReturn : limit;
}

}  // namespace

// Keeps the unread bytes and appends the next chunk after them, so that a line crossing a chunk's
// end is whole in the buffer; a line longer than a chunk makes the buffer grow.
bool LineReader::fill()
{
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + kChunkBytes);
    qint64 read = m_device.read(m_buffer.data() + kept, kChunkBytes);
    if (read < 0) {
        m_failed = true;
        read = 0;
    }
    m_buffer.resize(kept + read);
    return read > 0;
}

std::optional<QByteArrayView> LineReader::nextView()
{
    for (;;) {
        if (m_skipLineFeed) {
            if (m_pos == m_buffer.size() && !fill()) return std::nullopt;
            m_skipLineFeed = false;
            if (m_buffer[m_pos] == '\n') {
                ++m_pos;
                ++m_consumed;
            }
        }
        const char* begin = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_buffer.size();
        const char* stop = lineEnd(begin + m_scanned, end);
        if (stop != end) {
            m_skipLineFeed = *stop == '\r';
            const qsizetype length = stop - begin;
            m_pos += length + 1;
            m_consumed += length + 1;
            m_scanned = 0;
            return QByteArrayView(begin, length);
        }
        m_scanned = end - begin;
        if (!fill()) {
            if (m_scanned == 0) return std::nullopt;
            // The last line has no line end.
            const qsizetype length = m_scanned;
            m_pos += length;
            m_consumed += length;
            m_scanned = 0;
            return QByteArrayView(m_buffer.constData() + m_pos - length, length);
        }
    }
}

std::optional<QByteArray> LineReader::next()
{
    const auto line = nextView();
    if (!line) return std::nullopt;
    return line->toByteArray();
}

}  // namespace tarvelo
