#pragma once

#include "link/ExchangeRunner.h"
#include "link/LineFraming.h"
#include "link/LinkFailure.h"
#include "link/LinkWait.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <utility>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class SerialPort;

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// The conversation with the instrument: timed waits, the acknowledged command exchange, the
// resynchronising "N" exchange and the error log. The main window owns one and hands it to every
// window that talks to the instrument; every instrument wait is a LinkWait of this link, and every
// exchange runs through its ExchangeRunner.
class InstrumentLink : public QObject {
    Q_OBJECT
public:
    InstrumentLink(ApplicationState& state, Platform& platform, SerialPort& port, QObject* parent = nullptr);

    SerialPort& port() { return m_port; }
    // Every exchange over this link runs through it.
    ExchangeRunner& exchanges() { return m_exchanges; }
    bool OpenPort();
    bool ClosePort();
    // The port open on a device that is there: a port that did not open, or whose device went away
    // (an adapter unplugged and plugged in again), is opened afresh. Shows nothing; false when it
    // cannot be opened, with the cause in lastFailure(). True in debug mode.
    bool reopenPort();
    // True from each fresh open of the port until markResynchronised() is called: what the instrument
    // was doing before (a measurement that was never told to stop) is unknown.
    bool needsResynchronising() const { return m_needsResynchronising; }
    void markResynchronised() { m_needsResynchronising = false; }

    // The waits and exchanges are coroutines: each wait returns to the program's one event loop and
    // the coroutine goes on when it ends. Two waits never overlap: a wait started while another runs
    // is refused and returns at once (a wait for input with Stopped).
    using WaitResult = tarvelo::WaitResult;
    // count ticks of intervalMs, counted in WaitTickCount (TimedOut); Stopped when the exchange
    // runner is asked to stop first, at once when it already was.
    QCoro::Task<WaitResult> WaitTicks(int count, int intervalMs);
    // Until at least minCount bytes wait, the exchange runner is asked to stop, timeoutMs passes
    // (-1: none), or the device is lost (PortFailed, also for a port that is not open).
    QCoro::Task<WaitResult> WaitForInput(int minCount, int timeoutMs = -1);

    // Stopped: the exchange runner was asked to stop (a window closing); the exchange ended at its
    // next wait and the caller shows nothing.
    enum class Exchange { Acknowledged, NotAcknowledged, SerialError, Stopped };
    // The acknowledged exchange for P, T, E, M, H, B and J, with each command's discard, read length,
    // waits, attempts and failure steps (ConfirmInstrument where due, then the log line). The caller
    // shows its own failure display, with lastFailure() for its cause. lastRead receives the last
    // read (for H it holds the count line too) and must outlive the exchange. Parameters holding
    // control characters are refused as a SerialError, nothing is sent.
    QCoro::Task<Exchange> SendCommand(char letter, QByteArray parameters, QByteArray* lastRead = nullptr);

    // The "N" exchange: stops the instrument's output and waits for it to answer "AN". Its outcome
    // is only logged. A stop request ends it after the first "N", which stops the output.
    QCoro::Task<> ConfirmInstrument();
    // Discards what comes until a whole quiet second has passed (Arrived), for at most a minute
    // (TimedOut); Stopped or PortFailed end it early.
    QCoro::Task<WaitResult> waitForQuiet();

    // The "M" exchange and the clock line after it; empty when the instrument gave none (a log line
    // says why, unless the port failed).
    QCoro::Task<QByteArray> readClock();

    void WriteErrorLog(const QString& commandName, const QByteArray& received, int count);

    // Why the last failed exchange failed; set by the link's exchanges and by the readers over it.
    const LinkFailure& lastFailure() const { return m_lastFailure; }
    void setFailure(LinkFailure failure) { m_lastFailure = std::move(failure); }
    // The failure of a port that failed an exchange: the device went away, or it was never open.
    void notePortFailure();
    // "RS232C ERROR." with the port and the cause of the last failure on a second line.
    QString failureMessage() const;

    // How a line that falls silent ends: once the framer's read limit is used up, or at the first
    // wait that passes without a byte.
    enum class Silence { CountsReads, EndsTheLine };
    struct LineRead {
        Frame frame;
        WaitResult wait;  // Stopped or PortFailed ended the line early; otherwise Arrived or TimedOut
    };
    // Feeds the port's bytes, one read of InputLen at a time, to the framer until its frame has ended;
    // a read that would find nothing first gives the line waitMs to deliver.
    QCoro::Task<LineRead> readFrame(Framer& framer, int waitMs, Silence silence);

    // True while a wait of this link runs.
    bool Waiting() const { return m_waiting; }

private:
    bool enterWait();
    bool portFailed() const;

    ApplicationState& m_state;
    Platform& m_platform;
    SerialPort& m_port;
    ExchangeRunner m_exchanges;
    bool m_waiting = false;
    bool m_needsResynchronising = true;
    LinkFailure m_lastFailure;
};

}  // namespace tarvelo
