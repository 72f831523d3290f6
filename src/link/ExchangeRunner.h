#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tarvelo {

// One exchange with the instrument at a time, for every window that talks to it. An exchange is a
// coroutine whose waits return to the program's one event loop, so clicks, timers and close requests
// arrive while it waits; the runner is what keeps them from starting a second exchange on the same
// line. It refuses an overlapping exchange or queues it to follow, tells the windows when they are
// busy (busy pointer, controls disabled), passes a stop request on to the waits, and lets a window
// finish its close once the exchange has ended.
class ExchangeRunner : public QObject {
    Q_OBJECT
public:
    using Exchange = std::function<QCoro::Task<>()>;
    enum class Overlap { Refuse, Queue };

    explicit ExchangeRunner(QObject* parent = nullptr);
    ~ExchangeRunner() override;

    // Starts the exchange now, or when the running one has ended (Queue; a later queued exchange
    // takes the place of an earlier one), or not at all (Refuse). False when it does not start now.
    bool run(Exchange exchange, Overlap overlap = Overlap::Refuse);
    bool isRunning() const { return m_running; }

    // The running exchange ends at its next wait (waits for input end at once with Stopped); a
    // queued exchange is dropped. Cleared when the next exchange starts.
    void requestStop();
    bool isStopRequested() const { return m_stopRequested; }

    // The exchange's busy display ends before it shows its outcome (a message box wants the default
    // pointer and working buttons); the exchange itself still holds the line until it returns.
    void releaseBusy();
    bool isBusy() const { return m_busy; }

signals:
    void busyChanged(bool busy);
    void stopRequested();
    // An exchange has returned and none follows.
    void idle();

private:
    QCoro::Task<> drive(Exchange exchange);
    void setBusy(bool busy);

    bool m_running = false;
    bool m_busy = false;
    bool m_stopRequested = false;
    std::optional<Exchange> m_queued;
};

}  // namespace tarvelo
