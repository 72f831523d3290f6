#pragma once

#include <QByteArray>

namespace tarvelo {

// What the instrument's bytes amount to, one read at a time. The link code only moves bytes between
// the port and these framers; every rule of what makes an acknowledgement, a line or a failure is
// here, without a port or a clock, so it can be fed in pieces, with noise and silence in between.

// A read that acknowledges a command: "A", the command letter, anything, CR LF.
bool IsAcknowledgement(const QByteArray& read, char letter);

// A read that counts as the instrument's clock line: ends with CR LF and is at least 16 characters
// long. Reads are not joined: a line that comes in pieces is not the clock.
bool IsClockLineRead(const QByteArray& read);
inline constexpr int kClockLineLength = 21;
inline constexpr int kClockLineReads = 100;

enum class Frame {
    Partial,   // more bytes are needed
    Complete,  // the frame is whole
    Overflow,  // longer than any frame of its kind: noise or a wrong line speed
    Silent     // too many reads found nothing
};

// What the link feeds its reads to, one read at a time (an empty read found nothing waiting).
class Framer {
public:
    virtual ~Framer() = default;
    virtual Frame take(const QByteArray& read) = 0;
};

// The acknowledgement of the start command "D", collected from reads of any length: complete once the
// collected text begins with "AD" and ends with CR LF; silent after 1000 reads.
class StartAcknowledgementFramer final : public Framer {
public:
    Frame take(const QByteArray& read) override;
    int reads() const { return m_reads; }

private:
    QByteArray m_text;
    int m_reads = 0;
};

// How a kind of line ends and fails.
struct LineRule {
    int minLength;  // a CR LF before this many bytes (CR LF included) does not end the line
    int maxLength;  // more bytes than this is an overflow
    // What is counted against readLimit: every read of one character (the one that brings it
    // included), the empty reads of one character, or the empty reads of the whole line.
    enum class Count { ReadsPerCharacter, EmptyReadsPerCharacter, EmptyReadsPerLine } counted;
    int readLimit;  // more than this many is silence
    // A line that is exactly this text is dropped and the line starts again (empty: nothing dropped).
    QByteArray dropped;
};

// A data record of the live measurement: 26 characters or more; a late "AD" CR LF is no part of it.
extern const LineRule kLiveRecordRule;
// A record header of the readout ("B"): ended by its CR LF; ten empty reads end the line.
extern const LineRule kHeaderLineRule;
// A sample line of a stored record ("J"): 25 characters or more.
extern const LineRule kStoredDataLineRule;

// One line collected from reads of one character (or more) and empty reads.
class LineFramer final : public Framer {
public:
    explicit LineFramer(const LineRule& rule) : m_rule(rule) {}

    // One read's bytes; empty when nothing was waiting. After Complete, Overflow or Silent the line
    // stays as it is and further reads change nothing.
    Frame take(const QByteArray& read) override;
    const QByteArray& line() const { return m_line; }
    // The reads counted against the rule's limit so far.
    int count() const { return m_count; }

private:
    const LineRule& m_rule;
    QByteArray m_line;
    int m_count = 0;
    Frame m_state = Frame::Partial;
};

}  // namespace tarvelo
