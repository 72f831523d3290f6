/*
 * Implements the two kinds of wait that an exchange's coroutine can suspend on. A tick wait counts
 * timer ticks up to a limit; an input wait runs the same check whenever data arrives, the device
 * goes, a stop is requested, or the poll or the deadline timer fires. Both finish in end, which
 * keeps the first result, stops the timers and resumes the coroutine.
 */
#include "link/LinkWait.h"

#include "common/ApplicationState.h"
#include "link/ExchangeRunner.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvelo {
namespace {

constexpr int kPollMs = 100;

}  // namespace

// With a count of 20 and an interval of 100 ms the wait ends at the twentieth tick, after about
// two seconds.
LinkWait::LinkWait(ApplicationState& state, SerialPort& port, const ExchangeRunner& runner, int count, int intervalMs,
                   QObject* parent)
    : QObject(parent), m_state(&state), m_port(port), m_runner(&runner), m_count(count)
{
    m_state->WaitTickCount = 0;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LinkWait::onTick);
    connect(&runner, &ExchangeRunner::stopRequested, this, &LinkWait::onStopRequested);
    m_timer.start();
}

// m_state stays null in an input wait; onTick, which writes through it, is connected only by the
// other constructor.
LinkWait::LinkWait(SerialPort& port, const ExchangeRunner& runner, int minCount, int timeoutMs, QObject* parent)
    : QObject(parent), m_port(port), m_runner(&runner), m_minCount(minCount), m_timeoutMs(timeoutMs)
{
    m_elapsed.start();
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &LinkWait::checkInput);
    connect(&port, &SerialPort::dataReceived, this, &LinkWait::checkInput);
    connect(&port, &SerialPort::deviceGone, this, &LinkWait::checkInput);
    connect(&runner, &ExchangeRunner::stopRequested, this, &LinkWait::checkInput);
    m_timer.start();
    // A negative limit starts no deadline, and Immediate then never reports TimedOut. Otherwise
    // the deadline only triggers a check; the elapsed time decides.
    if (timeoutMs >= 0) {
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this, &LinkWait::checkInput);
        m_deadline.start(timeoutMs);
    }
}

// The order sets which outcome wins. A stop goes before data, and data before a lost port or the
// time limit, so enough bytes already in the buffer are still taken when the device has just gone.
std::optional<WaitResult> LinkWait::Immediate(SerialPort& port, const ExchangeRunner& runner, int minCount,
                                              int timeoutMs, qint64 elapsedMs)
{
    port.Refresh();
    if (runner.isStopRequested()) return WaitResult::Stopped;
    if (port.InBufferCount() >= minCount) return WaitResult::Arrived;
    if (!port.PortOpen() || port.DeviceLost()) return WaitResult::PortFailed;
    if (timeoutMs >= 0 && elapsedMs >= timeoutMs) return WaitResult::TimedOut;
    return std::nullopt;
}

void LinkWait::onTick()
{
    ++m_ticks;
    // The shown count stays at 32767 once it gets there, while m_ticks goes on and decides the
    // end.
    m_state->WaitTickCount = static_cast<qint16>(std::min<int>(m_ticks, std::numeric_limits<qint16>::max()));
    m_port.Refresh();
    if (m_ticks >= m_count) end(WaitResult::TimedOut);
}

void LinkWait::onStopRequested()
{
    end(WaitResult::Stopped);
}

void LinkWait::checkInput()
{
    // Refresh can deliver data and so signal again from inside a check; that signal is not needed.
    if (m_ended || m_checking) return;
    m_checking = true;
    const std::optional<WaitResult> result = Immediate(m_port, *m_runner, m_minCount, m_timeoutMs, m_elapsed.elapsed());
    m_checking = false;
    if (result) end(*result);
}

void LinkWait::end(WaitResult result)
{
    if (m_ended) return;
    m_ended = true;
    m_result = result;
    m_timer.stop();
    m_deadline.stop();
    // The handle is cleared before the resume, so it cannot be resumed twice. This must stay the
    // last step: the resumed coroutine may destroy this wait.
    if (m_continuation) std::exchange(m_continuation, {}).resume();
}

}  // namespace tarvelo

#include "moc_LinkWait.cpp"
