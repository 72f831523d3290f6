/*
 * Talks to the instrument over one serial port through coroutines that hand control back to the
 * event loop while they wait. A command goes out by a table of per-letter rules; a failed one may
 * lead to the "N" exchange and then to a log line. The clock reading builds on that command
 * exchange, while lines are collected by passing raw reads to a framer. One flag lets a single
 * wait run at a time, and a stop request or a lost port ends the waiting early. The cause of a
 * failure is kept in one place where a later one replaces it, so read it before starting another
 * exchange.
 */
#include "link/InstrumentLink.h"

#include "common/ApplicationState.h"
#include "link/ErrorLog.h"
#include "link/LineFraming.h"
#include "link/RS232C.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tarvelo {

Q_LOGGING_CATEGORY(lcLink, "tarvelo.link")

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// How each acknowledged command is exchanged. Waits are counted in ticks of tickMs: ticksOnce after
// sending (before the first read only), ticksEach before every read.
struct CommandRule {
    char letter;
    const char* logName;
    bool discardFirst;
    int readLength;  // 0: everything waiting
    int ticksOnce;
    int ticksEach;
    int tickMs;
    int attempts;
    bool confirmOnFailure;
    bool discardAfterLog;
};

// P waits once for 2000 ms and then makes its three reads back to back. The others wait before
// each read: T for 3 x 100 ms, so three reads take about 900 ms, and B for 100 ms, so ten reads
// take about a second.
constexpr CommandRule kCommandRules[] = {
    {'P', "P Command", false, 4, 1, 0, 2000, 3, true, false}, {'T', "T Command", true, 4, 0, 3, 100, 3, true, false},
    {'E', "E Command", false, 4, 0, 3, 100, 3, true, false},  {'M', "M Command", false, 4, 0, 3, 100, 3, false, true},
    {'H', "H Command", false, 0, 0, 1, 100, 3, false, false}, {'B', "B Command", false, 4, 0, 1, 100, 10, true, false},
    {'J', "J Command", false, 4, 0, 1, 100, 10, true, false},
};

// The "N" exchange.
constexpr char kConfirmLogName[] = "N Command";
const QByteArray kConfirmAnswer = QByteArrayLiteral("AN\r\n");
constexpr int kQuietTickMs = 1000;
// An instrument that never falls silent (a lost first "N" with one record a second, a line full of
// noise) would otherwise hold the exchange forever; after a minute the second "N" goes out anyway.
constexpr int kMaxQuietRounds = 60;
constexpr int kAnswerTicks = 5;
constexpr int kAnswerTickMs = 100;
constexpr int kAnswerReads = 100;

// Returns nullptr for a letter without a row, which SendCommand turns into RefusedCommand before
// anything is sent.
const CommandRule* RuleFor(char letter)
{
    const auto* rule = std::find_if(std::begin(kCommandRules), std::end(kCommandRules),
                                    [letter](const CommandRule& r) { return r.letter == letter; });
    return rule == std::end(kCommandRules) ? nullptr : rule;
}

// Anything outside printable ASCII, a line break above all, would let a parameter send a second
// command.
bool SafeParameters(const QByteArray& parameters)
{
    // A space is refused too, and so are bytes from 0x80 up, whether char is signed or not. Empty
    // parameters pass.
    return std::all_of(parameters.begin(), parameters.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

InstrumentLink::InstrumentLink(ApplicationState& state, Platform& platform, SerialPort& port, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform), m_port(port)
{
}

bool InstrumentLink::OpenPort()
{
    // Sampled before the call, because afterwards a port that was already open looks the same as
    // one just opened. A port whose device is lost counts as not open, so opening it again asks
    // for resynchronising.
    const bool wasOpen = m_port.PortOpen() && !m_port.DeviceLost();
    // The member hides the free function of the same name, so the namespace has to be spelled out.
    const bool open = tarvelo::OpenPort(m_state, m_platform, m_port);
    if (open && !wasOpen) m_needsResynchronising = true;
    return open;
}

bool InstrumentLink::reopenPort()
{
    if (m_state.ProgMode == kFalse) return true;
    // A device that went away while nothing waited on the line is only noticed when asked.
    m_port.Refresh();
    if (m_port.PortOpen() && !m_port.DeviceLost()) return true;
    if (!OpenPortQuietly(m_state, m_port)) {
        m_lastFailure = {LinkFailure::Kind::CannotOpen, {}, {}, m_port.ErrorText()};
        return false;
    }
    qCInfo(lcLink) << "opened" << m_state.RsPort << "afresh";
    m_needsResynchronising = true;
    return true;
}

bool InstrumentLink::ClosePort()
{
    return tarvelo::ClosePort(m_port);
}

// Claims the single wait slot. A true result obliges the caller to clear m_waiting itself on each
// way out; an exit that forgets it would have every later wait refused. An overlap stops a build
// with assertions and is refused in one without.
bool InstrumentLink::enterWait()
{
    Q_ASSERT_X(!m_waiting, "InstrumentLink", "an instrument wait started inside another one");
    if (m_waiting) {
        qCWarning(lcLink) << "refused an instrument wait started inside another one";
        return false;
    }
    m_waiting = true;
    return true;
}

bool InstrumentLink::portFailed() const
{
    return !m_port.PortOpen() || m_port.DeviceLost();
}

// Also called after a failed write, where a port that still reports itself open is recorded as
// PortLost.
void InstrumentLink::notePortFailure()
{
    m_lastFailure = {m_port.PortOpen() ? LinkFailure::Kind::PortLost : LinkFailure::Kind::PortNotOpen, {}, {}, {}};
}

QString InstrumentLink::failureMessage() const
{
    return LinkErrorMessage(m_state, m_lastFailure);
}

QCoro::Task<InstrumentLink::WaitResult> InstrumentLink::WaitTicks(int count, int intervalMs)
{
    if (!enterWait()) co_return WaitResult::Stopped;
    WaitResult result = WaitResult::TimedOut;
    if (m_exchanges.isStopRequested()) {
        result = WaitResult::Stopped;
    } else if (count <= 0) {
        // Nothing to wait for: the result stays TimedOut and the coroutine goes on without a trip
        // through the event loop.
        m_state.WaitTickCount = 0;
    } else {
        // A child of the link: should the link go while a wait runs, the wait goes with it and the
        // coroutine that awaits it is never resumed on what is gone.
        auto* wait = new LinkWait(m_state, m_port, m_exchanges, count, intervalMs, this);
        result = co_await *wait;
        // Deleted later: the wait's own handler is still running below this coroutine.
        wait->deleteLater();
    }
    m_waiting = false;
    co_return result;
}

QCoro::Task<InstrumentLink::WaitResult> InstrumentLink::WaitForInput(int minCount, int timeoutMs)
{
    if (!enterWait()) co_return WaitResult::Stopped;
    // An outcome that is already settled comes back here and no wait object is made; an empty
    // optional means the coroutine has to suspend.
    std::optional<WaitResult> result = LinkWait::Immediate(m_port, m_exchanges, minCount, timeoutMs, 0);
    if (!result) {
        auto* wait = new LinkWait(m_port, m_exchanges, minCount, timeoutMs, this);
        result = co_await *wait;
        wait->deleteLater();
    }
    m_waiting = false;
    co_return *result;
}

// The parameters are taken by value so that they live in the coroutine's frame across the waits.
// lastRead is written only once the reading loop has ended: a refusal, a stop or a port failure
// before that leaves it untouched.
QCoro::Task<InstrumentLink::Exchange> InstrumentLink::SendCommand(char letter, QByteArray parameters,
                                                                  QByteArray* lastRead)
{
    const CommandRule* rule = RuleFor(letter);
    if (!rule) {
        qCWarning(lcLink) << "no exchange is defined for command" << letter;
        m_lastFailure = {LinkFailure::Kind::RefusedCommand, {}, {}, {}};
        co_return Exchange::SerialError;
    }
    if (!SafeParameters(parameters)) {
        qCInfo(lcLink) << "refused to send command" << letter << "with parameters" << parameters;
        m_lastFailure = {LinkFailure::Kind::RefusedCommand, {}, {}, {}};
        co_return Exchange::SerialError;
    }
    if (m_exchanges.isStopRequested()) co_return Exchange::Stopped;
    if (rule->discardFirst) m_port.DiscardInBuffer();
    m_port.SetInputLen(rule->readLength);
    if (!m_port.Output(letter + parameters + kLineEnd)) {
        notePortFailure();
        co_return Exchange::SerialError;
    }
    if (rule->ticksOnce > 0) {
        // Each co_await stands in a statement of its own: GCC 12 miscompiles one inside && or ?:.
        const WaitResult waited = co_await WaitTicks(rule->ticksOnce, rule->tickMs);
        if (waited == WaitResult::Stopped) co_return Exchange::Stopped;
    }

    const QByteArray acknowledgement = QByteArray("A") + letter;
    QByteArray read;
    QByteArray firstAnswer;  // what came where the acknowledgement was due, for the message
    int reads = 0;
    while (reads < rule->attempts) {
        if (rule->ticksEach > 0) {
            const WaitResult waited = co_await WaitTicks(rule->ticksEach, rule->tickMs);
            if (waited == WaitResult::Stopped) co_return Exchange::Stopped;
        }
        if (portFailed()) {
            notePortFailure();
            co_return Exchange::SerialError;
        }
        read = m_port.Input();
        ++reads;
        // Each read is judged alone, not joined to the one before. For T it has to begin with
        // "AT", end with CR LF and hold at least four bytes.
        if (IsAcknowledgement(read, letter)) break;
        // The message quotes the first read that held anything, while the log line gets the last
        // read, which may be empty.
        if (firstAnswer.isEmpty()) firstAnswer = read;
    }
    if (lastRead) *lastRead = read;
    if (IsAcknowledgement(read, letter)) co_return Exchange::Acknowledged;

    // Recorded before the "N" exchange, so a port lost during its quiet wait replaces this cause
    // with the port failure.
    m_lastFailure = firstAnswer.isEmpty()
                        ? LinkFailure{LinkFailure::Kind::NoAnswer, acknowledgement, {}, {}}
                        : LinkFailure{LinkFailure::Kind::UnexpectedAnswer, acknowledgement, firstAnswer, {}};
    if (rule->confirmOnFailure) co_await ConfirmInstrument();
    WriteErrorLog(QString::fromLatin1(rule->logName), read, reads);
    if (rule->discardAfterLog) m_port.DiscardInBuffer();
    // A close asked for during the "N" exchange is answered with no message box.
    if (m_exchanges.isStopRequested()) co_return Exchange::Stopped;
    co_return Exchange::NotAcknowledged;
}

// Sends "N" twice: the first stops the output, and the second goes out once the line is quiet, so
// that its answer is not mixed with records still arriving. Running out of quiet rounds does not
// prevent the second one.
QCoro::Task<> InstrumentLink::ConfirmInstrument()
{
    if (portFailed()) co_return;

    m_port.DiscardInBuffer();
    m_port.SetInputLen(0);
    m_port.Input();
    if (!m_port.Output('N' + kLineEnd)) co_return;

    const WaitResult quiet = co_await waitForQuiet();
    if (quiet == WaitResult::Stopped || quiet == WaitResult::PortFailed) co_return;
    if (quiet == WaitResult::TimedOut) qCInfo(lcLink) << "the instrument did not fall silent after \"N\"";

    // One character per read from here on, so the answer is pieced together in the loop below and
    // compared as a whole.
    m_port.SetInputLen(1);
    if (!m_port.Output('N' + kLineEnd)) co_return;
    const WaitResult waited = co_await WaitTicks(kAnswerTicks, kAnswerTickMs);
    if (waited == WaitResult::Stopped) co_return;
    if (portFailed()) co_return;

    QByteArray answer;
    int count = 0;
    while (answer != kConfirmAnswer) {
        const QByteArray read = m_port.Input();
        answer += read;
        ++count;
        // The limit is passed on read 101, which is logged with that count and ends the loop.
        if (count > kAnswerReads) {
            WriteErrorLog(QString::fromLatin1(kConfirmLogName), read, count);
            break;
        }
    }
    m_port.SetInputLen(0);
}

QCoro::Task<InstrumentLink::WaitResult> InstrumentLink::waitForQuiet()
{
    for (int round = 1; round <= kMaxQuietRounds; ++round) {
        // Emptied at the start of each round, so the count below covers only bytes that came
        // during this one second. A byte in round 3 means round 4 starts over with a full second.
        m_port.DiscardInBuffer();
        const WaitResult waited = co_await WaitTicks(1, kQuietTickMs);
        if (waited == WaitResult::Stopped) co_return WaitResult::Stopped;
        // Checked before the byte count, since a lost device delivers nothing and would otherwise
        // pass for a quiet line.
        if (portFailed()) {
            notePortFailure();
            co_return WaitResult::PortFailed;
        }
        if (m_port.InBufferCount() == 0) co_return WaitResult::Arrived;
    }
    co_return WaitResult::TimedOut;
}

QCoro::Task<QByteArray> InstrumentLink::readClock()
{
    // A missing acknowledgement has been logged and the receive buffer emptied by the exchange.
    if (co_await SendCommand('M', {}) != Exchange::Acknowledged) co_return QByteArray();
    // The acknowledgement was read four characters at a time; the clock line needs its own length
    // so that one read can hold all of it.
    m_port.SetInputLen(kClockLineLength);
    QByteArray read;
    int reads = 0;
    while (reads < kClockLineReads) {
        if (portFailed()) {
            notePortFailure();
            co_return QByteArray();
        }
        read = m_port.Input();
        ++reads;
        if (IsClockLineRead(read)) co_return read;
    }
    m_lastFailure = {LinkFailure::Kind::DamagedLine, {}, read, {}};
    WriteErrorLog(QStringLiteral("M Command"), read, reads);
    // Drops what is left of the damaged line so that the next exchange does not read it as its own
    // answer.
    m_port.DiscardInBuffer();
    co_return QByteArray();
}

// The framer is held by reference and has to outlive the coroutine. Overflow and Silent set no
// failure here; a caller that wants a cause shown records it with setFailure.
QCoro::Task<InstrumentLink::LineRead> InstrumentLink::readFrame(Framer& framer, int waitMs, Silence silence)
{
    Frame frame = Frame::Partial;
    while (frame == Frame::Partial) {
        if (m_exchanges.isStopRequested()) co_return LineRead{frame, WaitResult::Stopped};
        if (portFailed()) {
            notePortFailure();
            co_return LineRead{frame, WaitResult::PortFailed};
        }
        if (m_port.InBufferCount() == 0) {
            const WaitResult wait = co_await WaitForInput(1, waitMs);
            if (wait == WaitResult::PortFailed) notePortFailure();
            if (wait == WaitResult::Stopped || wait == WaitResult::PortFailed) co_return LineRead{frame, wait};
            // This Silent is decided here, so the framer itself is still Partial. With CountsReads
            // the timeout falls through instead and the empty read goes to the framer: under a
            // limit of ten empty reads, the eleventh ends the line.
            if (wait == WaitResult::TimedOut && silence == Silence::EndsTheLine)
                co_return LineRead{Frame::Silent, wait};
        }
        frame = framer.take(m_port.Input());
    }
    // A Silent that came from the framer is returned with Arrived too; TimedOut is returned only
    // with EndsTheLine.
    co_return LineRead{frame, WaitResult::Arrived};
}

void InstrumentLink::WriteErrorLog(const QString& commandName, const QByteArray& received, int count)
{
    // The log takes a 16-bit count, so a larger one is held at the limit instead of wrapping:
    // 40000 is logged as 32767.
    const int clamped = std::clamp<int>(count, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    tarvelo::WriteErrorLog(m_state, m_platform, commandName, received, static_cast<qint16>(clamped));
}

}  // namespace tarvelo

#include "moc_InstrumentLink.cpp"
