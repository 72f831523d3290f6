#include "link/LineFraming.h"

namespace tarvelo {
namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
constexpr int kStartAcknowledgementReads = 1000;
constexpr int kClockLineMinLength = 16;

}  // namespace

// A real record is 30 characters; far past that a line that never ends is noise, not a record.
const LineRule kLiveRecordRule{26, 1024, LineRule::Count::ReadsPerCharacter, 100, QByteArrayLiteral("AD\r\n")};
const LineRule kHeaderLineRule{0, 100, LineRule::Count::EmptyReadsPerLine, 10, {}};
const LineRule kStoredDataLineRule{25, 100, LineRule::Count::EmptyReadsPerCharacter, 100, {}};

bool IsAcknowledgement(const QByteArray& read, char letter)
{
    return read.size() >= 4 && read[0] == 'A' && read[1] == letter && read.endsWith(kLineEnd);
}

bool IsClockLineRead(const QByteArray& read)
{
    return read.size() >= kClockLineMinLength && read.endsWith(kLineEnd);
}

Frame StartAcknowledgementFramer::take(const QByteArray& read)
{
    // Each read is one character, so the read limit bounds the text as well.
    m_text += read;
    ++m_reads;
    if (m_reads > kStartAcknowledgementReads) return Frame::Silent;
    return m_text.startsWith("AD") && m_text.endsWith(kLineEnd) ? Frame::Complete : Frame::Partial;
}

Frame LineFramer::take(const QByteArray& read)
{
    if (m_state != Frame::Partial) return m_state;
    if (read.isEmpty() || m_rule.counted == LineRule::Count::ReadsPerCharacter) ++m_count;
    if (m_count > m_rule.readLimit) {
        m_state = Frame::Silent;
        return m_state;
    }
    if (read.isEmpty()) return m_state;
    if (m_rule.counted != LineRule::Count::EmptyReadsPerLine) m_count = 0;
    m_line += read;
    if (!m_rule.dropped.isEmpty() && m_line == m_rule.dropped) m_line.clear();
    if (m_line.size() > m_rule.maxLength)
        m_state = Frame::Overflow;
    else if (m_line.endsWith(kLineEnd) && m_line.size() >= m_rule.minLength)
        m_state = Frame::Complete;
    return m_state;
}

}  // namespace tarvelo
