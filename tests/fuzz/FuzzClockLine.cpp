// The instrument's clock line, garbled or not: a read taken as the clock line shows a date and a
// time no longer than their fields and without the line's control characters.
#include "FuzzSupport.h"

#include "link/ProgramCommands.h"

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

bool holdsLineEnd(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray read = InputBytes(data, size);
    if (!IsClockLineRead(read)) return 0;
    const ClockLine clock = SplitClockLine(read);
    const QString shown = QString::fromLatin1(read);
    Check(clock.date.size() <= 10 && clock.time.size() <= 8, "a clock field wider than the instrument sends it", shown);
    Check(!holdsLineEnd(clock.date) && !holdsLineEnd(clock.time), "a line end shown as part of the clock", shown);
    return 0;
}
