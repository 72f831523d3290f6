#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class SerialPort;

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// The conversation with the instrument: timed waits, the acknowledged command exchange, the
// resynchronising "N" exchange and the error log. The main window owns one and hands it to every
// window that talks to the instrument; its timer is the tick source of every instrument wait.
class InstrumentLink : public QObject {
    Q_OBJECT
public:
    InstrumentLink(ApplicationState& state, Platform& platform, SerialPort& port, QObject* parent = nullptr);

    SerialPort& port() { return m_port; }
    bool OpenPort();
    bool ClosePort();

    // Lets the event loop run until count ticks of intervalMs have passed. Two waits never overlap:
    // a wait started while another runs is refused and returns at once.
    void WaitTicks(int count, int intervalMs);

    enum class WaitResult { Arrived, Stopped, TimedOut, PortFailed };
    // Lets the event loop run until at least minCount bytes wait, stop() turns true (checked whenever
    // anything happens and at least every 100 ms), timeoutMs passes (-1: none), or the device is lost
    // (PortFailed, also for a port that is not open). A wait refused because another runs is Stopped.
    WaitResult WaitForInput(int minCount, const std::function<bool()>& stop, int timeoutMs = -1);

    enum class Exchange { Acknowledged, NotAcknowledged, SerialError };
    // The acknowledged exchange for P, T, E, M, H, B and J, with each command's discard, read length,
    // waits, attempts and failure steps (ConfirmInstrument where due, then the log line). The caller
    // shows its own failure display. lastRead receives the last read (for H it holds the count line
    // too). Parameters holding control characters are refused as a SerialError, nothing is sent.
    Exchange SendCommand(char letter, const QByteArray& parameters, QByteArray* lastRead = nullptr);

    // The "N" exchange: stops the instrument's output and waits for it to answer "AN". Its outcome
    // is only logged.
    void ConfirmInstrument();

    void WriteErrorLog(const QString& commandName, const QByteArray& received, int count);

    // True while a wait of this link runs.
    bool Waiting() const { return m_waiting; }

private:
    bool enterWait();

    ApplicationState& m_state;
    Platform& m_platform;
    SerialPort& m_port;
    bool m_waiting = false;
};

}  // namespace tarvelo
