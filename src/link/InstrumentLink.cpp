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
    return std::all_of(parameters.begin(), parameters.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

InstrumentLink::InstrumentLink(ApplicationState& state, Platform& platform, SerialPort& port, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform), m_port(port)
{
}

bool InstrumentLink::OpenPort()
{
    return tarvelo::OpenPort(m_state, m_platform, m_port);
}

bool InstrumentLink::ClosePort()
{
    return tarvelo::ClosePort(m_port);
}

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

QCoro::Task<> InstrumentLink::WaitTicks(int count, int intervalMs)
{
    if (!enterWait()) co_return;
    if (count <= 0) {
        m_state.WaitTickCount = 0;
    } else {
        // A child of the link: should the link go while a wait runs, the wait goes with it and the
        // coroutine that awaits it is never resumed on what is gone.
        auto* wait = new LinkWait(m_state, m_port, count, intervalMs, this);
        co_await *wait;
        // Deleted later: the wait's own handler is still running below this coroutine.
        wait->deleteLater();
    }
    m_waiting = false;
}

QCoro::Task<InstrumentLink::WaitResult> InstrumentLink::WaitForInput(int minCount, int timeoutMs)
{
    if (!enterWait()) co_return WaitResult::Stopped;
    std::optional<WaitResult> result = LinkWait::Immediate(m_port, m_exchanges, minCount, timeoutMs, 0);
    if (!result) {
        auto* wait = new LinkWait(m_port, m_exchanges, minCount, timeoutMs, this);
        result = co_await *wait;
        wait->deleteLater();
    }
    m_waiting = false;
    co_return *result;
}

QCoro::Task<InstrumentLink::Exchange> InstrumentLink::SendCommand(char letter, QByteArray parameters,
                                                                  QByteArray* lastRead)
{
    const CommandRule* rule = RuleFor(letter);
    if (!rule) {
        qCWarning(lcLink) << "no exchange is defined for command" << letter;
        co_return Exchange::SerialError;
    }
    if (!SafeParameters(parameters)) {
        qCInfo(lcLink) << "refused to send command" << letter << "with parameters" << parameters;
        co_return Exchange::SerialError;
    }
    if (rule->discardFirst) m_port.DiscardInBuffer();
    m_port.SetInputLen(rule->readLength);
    if (!m_port.Output(letter + parameters + kLineEnd)) co_return Exchange::SerialError;
    if (rule->ticksOnce > 0) co_await WaitTicks(rule->ticksOnce, rule->tickMs);

    QByteArray read;
    int reads = 0;
    while (reads < rule->attempts) {
        if (rule->ticksEach > 0) co_await WaitTicks(rule->ticksEach, rule->tickMs);
        if (portFailed()) co_return Exchange::SerialError;
        read = m_port.Input();
        ++reads;
        if (IsAcknowledgement(read, letter)) break;
    }
    if (lastRead) *lastRead = read;
    if (IsAcknowledgement(read, letter)) co_return Exchange::Acknowledged;

    if (rule->confirmOnFailure) co_await ConfirmInstrument();
    WriteErrorLog(QString::fromLatin1(rule->logName), read, reads);
    if (rule->discardAfterLog) m_port.DiscardInBuffer();
    co_return Exchange::NotAcknowledged;
}

QCoro::Task<> InstrumentLink::ConfirmInstrument()
{
    if (portFailed()) co_return;

    m_port.DiscardInBuffer();
    m_port.SetInputLen(0);
    m_port.Input();
    if (!m_port.Output('N' + kLineEnd)) co_return;

    // Wait for a whole second without data: the instrument has stopped its output.
    for (int round = 1;; ++round) {
        m_port.DiscardInBuffer();
        co_await WaitTicks(1, kQuietTickMs);
        if (portFailed()) co_return;
        if (m_port.InBufferCount() == 0) break;
        if (round >= kMaxQuietRounds) {
            qCInfo(lcLink) << "the instrument did not fall silent after \"N\"";
            break;
        }
    }

    m_port.SetInputLen(1);
    if (!m_port.Output('N' + kLineEnd)) co_return;
    co_await WaitTicks(kAnswerTicks, kAnswerTickMs);
    if (portFailed()) co_return;

    QByteArray answer;
    int count = 0;
    while (answer != kConfirmAnswer) {
        const QByteArray read = m_port.Input();
        answer += read;
        ++count;
        if (count > kAnswerReads) {
            WriteErrorLog(QString::fromLatin1(kConfirmLogName), read, count);
            break;
        }
    }
    m_port.SetInputLen(0);
}

QCoro::Task<QByteArray> InstrumentLink::readClock()
{
    // A missing acknowledgement has been logged and the receive buffer emptied by the exchange.
    if (co_await SendCommand('M', {}) != Exchange::Acknowledged) co_return QByteArray();
    m_port.SetInputLen(kClockLineLength);
    QByteArray read;
    int reads = 0;
    while (reads < kClockLineReads) {
        if (portFailed()) co_return QByteArray();
        read = m_port.Input();
        ++reads;
        if (IsClockLineRead(read)) co_return read;
    }
    WriteErrorLog(QStringLiteral("M Command"), read, reads);
    m_port.DiscardInBuffer();
    co_return QByteArray();
}

QCoro::Task<InstrumentLink::LineRead> InstrumentLink::readFrame(Framer& framer, int waitMs, Silence silence)
{
    Frame frame = Frame::Partial;
    while (frame == Frame::Partial) {
        if (m_exchanges.isStopRequested()) co_return LineRead{frame, WaitResult::Stopped};
        if (portFailed()) co_return LineRead{frame, WaitResult::PortFailed};
        if (m_port.InBufferCount() == 0) {
            const WaitResult wait = co_await WaitForInput(1, waitMs);
            if (wait == WaitResult::Stopped || wait == WaitResult::PortFailed) co_return LineRead{frame, wait};
            if (wait == WaitResult::TimedOut && silence == Silence::EndsTheLine)
                co_return LineRead{Frame::Silent, wait};
        }
        frame = framer.take(m_port.Input());
    }
    co_return LineRead{frame, WaitResult::Arrived};
}

void InstrumentLink::WriteErrorLog(const QString& commandName, const QByteArray& received, int count)
{
    const int clamped = std::clamp<int>(count, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    tarvelo::WriteErrorLog(m_state, m_platform, commandName, received, static_cast<qint16>(clamped));
}

}  // namespace tarvelo

#include "moc_InstrumentLink.cpp"
