// The framers of the instrument's lines, on any bytes cut into any reads: a complete line ends with
// CR LF and is as long as its kind needs, no line grows past its limit, a late acknowledgement never
// becomes part of a record, and every read is answered (no framer waits for more once it has ended).
#include "FuzzSupport.h"

#include "link/LineFraming.h"

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

const LineRule* const kRules[] = {&kLiveRecordRule, &kHeaderLineRule, &kStoredDataLineRule};

// The first byte picks the rule, the second the read length (0: one read may find nothing); the rest
// are the line's bytes.
void FrameLine(const QByteArray& input)
{
    if (input.size() < 2) return;
    const LineRule& rule = *kRules[static_cast<unsigned char>(input[0]) % std::size(kRules)];
    const int readLength = static_cast<unsigned char>(input[1]) % 8;
    const QByteArray bytes = input.mid(2);
    LineFramer framer(rule);
    Frame result = Frame::Partial;
    for (qsizetype at = 0; at < bytes.size() && result == Frame::Partial;) {
        const QByteArray read =
            readLength == 0 && bytes[at] == '\0' ? QByteArray() : bytes.mid(at, std::max(1, readLength));
        at += std::max<qsizetype>(1, read.size());
        result = framer.take(read);
        Check(framer.line().size() <= rule.maxLength + std::max(1, readLength), "a line grew past its limit",
              QString::fromLatin1(bytes));
    }
    const QByteArray& line = framer.line();
    if (result == Frame::Complete) {
        Check(line.endsWith("\r\n") && line.size() >= rule.minLength, "a line taken before its end",
              QString::fromLatin1(line));
        Check(rule.dropped.isEmpty() || !line.startsWith(rule.dropped) || line.size() > rule.dropped.size(),
              "a dropped text taken as a line", QString::fromLatin1(line));
    }
    if (result == Frame::Overflow) Check(line.size() > rule.maxLength, "an overflow within the limit");
    if (result != Frame::Partial) Check(framer.take("x") == result, "a framer changed after its line ended");
}

void FrameStartAcknowledgement(const QByteArray& bytes)
{
    StartAcknowledgementFramer framer;
    Frame result = Frame::Partial;
    for (const char c : bytes) {
        result = framer.take(QByteArray(1, c));
        if (result != Frame::Partial) break;
    }
    if (result == Frame::Complete)
        Check(bytes.startsWith("AD") && framer.reads() <= 1000, "an acknowledgement that does not start with AD");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = InputBytes(data, size);
    FrameLine(input);
    FrameStartAcknowledgement(input);
    IsAcknowledgement(input, 'H');
    IsClockLineRead(input);
    return 0;
}
