#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <optional>

namespace tarvelo {

struct ApplicationState;
class ExchangeRunner;
class SerialPort;

enum class WaitResult { Arrived, Stopped, TimedOut, PortFailed };

// One wait of an exchange, which the exchange's coroutine awaits by its ended signal while the
// program's one event loop goes on. A tick wait counts ticks of its timer into WaitTickCount; an
// input wait ends on data, at its time limit or when the device is lost. Both end on a stop request
// of the exchange runner: a window that is closing must not sit out a two-second wait first. Neither uses the processor
// while nothing happens: the port's signals and the timers wake it, and a slow poll covers Qt's read notifier, which
// can stall.
class LinkWait : public QObject {
    Q_OBJECT
public:
    // Ends after count ticks of intervalMs (TimedOut), or at a stop request (Stopped); a stop that
    // was requested before the wait was made is the caller's to check.
    LinkWait(ApplicationState& state, SerialPort& port, const ExchangeRunner& runner, int count, int intervalMs,
             QObject* parent);
    // Ends once minCount bytes wait, a stop is requested, timeoutMs passed (-1: never) or the device
    // is gone. Check whether the wait is already over with Immediate before making one.
    LinkWait(SerialPort& port, const ExchangeRunner& runner, int minCount, int timeoutMs, QObject* parent);

    // The outcome of an input wait that need not wait at all.
    static std::optional<WaitResult> Immediate(SerialPort& port, const ExchangeRunner& runner, int minCount,
                                               int timeoutMs, qint64 elapsedMs);
    WaitResult result() const { return m_result; }

    // co_await on the wait resumes the awaiting coroutine right where the wait ends (in the handler
    // of the data, tick or stop that ended it), without a further round of the event loop: a record
    // is taken the moment its last byte is there. The wait must outlive the suspension; a wait
    // deleted first (with the link) never resumes its coroutine.
    auto operator co_await() noexcept
    {
        struct Awaiter {
            LinkWait& wait;
            bool await_ready() const noexcept { return wait.m_ended; }
            void await_suspend(std::coroutine_handle<> continuation) noexcept { wait.m_continuation = continuation; }
            WaitResult await_resume() const noexcept { return wait.m_result; }
        };
        return Awaiter{*this};
    }

private:
    void onTick();
    void onStopRequested();
    void checkInput();
    void end(WaitResult result);

    ApplicationState* m_state = nullptr;
    SerialPort& m_port;
    const ExchangeRunner* m_runner = nullptr;
    QTimer m_timer;
    QTimer m_deadline;
    QElapsedTimer m_elapsed;
    int m_count = 0;
    int m_ticks = 0;
    int m_minCount = 0;
    int m_timeoutMs = -1;
    bool m_ended = false;
    bool m_checking = false;
    WaitResult m_result = WaitResult::Stopped;
    std::coroutine_handle<> m_continuation;
};

}  // namespace tarvelo
