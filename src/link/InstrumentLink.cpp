#include "link/InstrumentLink.h"

#include "common/ApplicationState.h"
#include "link/ErrorLog.h"
#include "link/RS232C.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

constexpr int kPollMs = 100;

const CommandRule* RuleFor(char letter)
{
    const auto* rule = std::find_if(std::begin(kCommandRules), std::end(kCommandRules),
                                    [letter](const CommandRule& r) { return r.letter == letter; });
    return rule == std::end(kCommandRules) ? nullptr : rule;
}

bool IsAcknowledgement(const QByteArray& read, char letter)
{
    return read.size() >= 4 && read[0] == 'A' && read[1] == letter && read.endsWith(kLineEnd);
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

void InstrumentLink::WaitTicks(int count, int intervalMs)
{
    if (!enterWait()) return;
    int ticks = 0;
    m_state.WaitTickCount = 0;
    if (count <= 0) {
        QCoreApplication::processEvents();
    } else {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(intervalMs);
        connect(&timer, &QTimer::timeout, &loop, [&] {
            ++ticks;
            m_state.WaitTickCount = static_cast<qint16>(std::min<int>(ticks, std::numeric_limits<qint16>::max()));
            m_port.Refresh();
            if (ticks >= count) loop.quit();
        });
        timer.start();
        loop.exec();
    }
    m_waiting = false;
}

InstrumentLink::WaitResult InstrumentLink::WaitForInput(int minCount, const std::function<bool()>& stop, int timeoutMs)
{
    if (!enterWait()) return WaitResult::Stopped;
    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<WaitResult> result;
    bool checking = false;
    QEventLoop loop;
    // Refresh can deliver data and so signal again from inside a check; that signal is not needed.
    const auto check = [&] {
        if (result || checking) return;
        checking = true;
        m_port.Refresh();
        if (stop && stop())
            result = WaitResult::Stopped;
        else if (m_port.InBufferCount() >= minCount)
            result = WaitResult::Arrived;
        else if (!m_port.PortOpen() || m_port.DeviceLost())
            result = WaitResult::PortFailed;
        else if (timeoutMs >= 0 && elapsed.elapsed() >= timeoutMs)
            result = WaitResult::TimedOut;
        checking = false;
        if (result) loop.quit();
    };
    check();
    if (!result) {
        QTimer poll;
        poll.setInterval(kPollMs);
        connect(&poll, &QTimer::timeout, &loop, check);
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        connect(&deadline, &QTimer::timeout, &loop, check);
        connect(&m_port, &SerialPort::dataReceived, &loop, check);
        connect(&m_port, &SerialPort::deviceGone, &loop, check);
        poll.start();
        if (timeoutMs >= 0) deadline.start(std::max<qint64>(0, timeoutMs - elapsed.elapsed()));
        loop.exec();
    }
    m_waiting = false;
    return *result;
}

InstrumentLink::Exchange InstrumentLink::SendCommand(char letter, const QByteArray& parameters, QByteArray* lastRead)
{
    const CommandRule* rule = RuleFor(letter);
    if (!rule) {
        qCWarning(lcLink) << "no exchange is defined for command" << letter;
        return Exchange::SerialError;
    }
    if (!SafeParameters(parameters)) {
        qCInfo(lcLink) << "refused to send command" << letter << "with parameters" << parameters;
        return Exchange::SerialError;
    }
    const auto portFailed = [this] { return !m_port.PortOpen() || m_port.DeviceLost(); };

    if (rule->discardFirst) m_port.DiscardInBuffer();
    m_port.SetInputLen(rule->readLength);
    if (!m_port.Output(letter + parameters + kLineEnd)) return Exchange::SerialError;
    if (rule->ticksOnce > 0) WaitTicks(rule->ticksOnce, rule->tickMs);

    QByteArray read;
    int reads = 0;
    while (reads < rule->attempts) {
        if (rule->ticksEach > 0) WaitTicks(rule->ticksEach, rule->tickMs);
        if (portFailed()) return Exchange::SerialError;
        read = m_port.Input();
        ++reads;
        if (IsAcknowledgement(read, letter)) break;
    }
    if (lastRead) *lastRead = read;
    if (IsAcknowledgement(read, letter)) return Exchange::Acknowledged;

    if (rule->confirmOnFailure) ConfirmInstrument();
    WriteErrorLog(QString::fromLatin1(rule->logName), read, reads);
    if (rule->discardAfterLog) m_port.DiscardInBuffer();
    return Exchange::NotAcknowledged;
}

void InstrumentLink::ConfirmInstrument()
{
    const auto portFailed = [this] { return !m_port.PortOpen() || m_port.DeviceLost(); };
    if (portFailed()) return;

    m_port.DiscardInBuffer();
    m_port.SetInputLen(0);
    m_port.Input();
    if (!m_port.Output('N' + kLineEnd)) return;

    // Wait for a whole second without data: the instrument has stopped its output.
    for (int round = 1;; ++round) {
        m_port.DiscardInBuffer();
        WaitTicks(1, kQuietTickMs);
        if (portFailed()) return;
        if (m_port.InBufferCount() == 0) break;
        if (round >= kMaxQuietRounds) {
            qCInfo(lcLink) << "the instrument did not fall silent after \"N\"";
            break;
        }
    }

    m_port.SetInputLen(1);
    if (!m_port.Output('N' + kLineEnd)) return;
    WaitTicks(kAnswerTicks, kAnswerTickMs);
    if (portFailed()) return;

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

void InstrumentLink::WriteErrorLog(const QString& commandName, const QByteArray& received, int count)
{
    const int clamped = std::clamp<int>(count, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    tarvelo::WriteErrorLog(m_state, m_platform, commandName, received, static_cast<qint16>(clamped));
}

}  // namespace tarvelo
