#include "files/LineReader.h"

#include <algorithm>

namespace tarvelo {
namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

}  // namespace

bool LineReader::fill()
{
    m_buffer.resize(kChunkBytes);
    qint64 read = m_device.read(m_buffer.data(), kChunkBytes);
    if (read < 0) {
        m_failed = true;
        read = 0;
    }
    m_buffer.resize(read);
    m_pos = 0;
    return read > 0;
}

std::optional<QByteArray> LineReader::next()
{
    QByteArray line;
    bool started = false;
    for (;;) {
        if (m_pos == m_buffer.size() && !fill()) {
            if (started) return line;
            return std::nullopt;
        }
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (m_buffer[m_pos] == '\n') {
                ++m_pos;
                ++m_consumed;
                continue;
            }
        }
        const char* begin = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_buffer.size();
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        line.append(begin, stop - begin);
        m_pos += stop - begin;
        m_consumed += stop - begin;
        started = true;
        if (stop == end) continue;
        m_skipLineFeed = *stop == '\r';
        ++m_pos;
        ++m_consumed;
        return line;
    }
}

}  // namespace tarvelo
