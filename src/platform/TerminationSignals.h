#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tarvelo {

// SIGTERM and SIGHUP (a system shutdown, a kill, the terminal closing) as a signal of the event
// loop: the handler only writes a byte to a pipe, and the ordinary shutdown runs from the loop when
// the byte arrives, where it may do everything a shutdown does. The first instance of the process
// takes the signals, and the previous handlers come back when it goes; one made while it lives (two
// program sessions side by side in one test process) leaves them to it and never fires.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // The process has been asked to end.
    void requested();

private:
    void onPipeReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tarvelo
