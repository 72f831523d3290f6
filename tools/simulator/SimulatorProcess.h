#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvelo::sim {

// The simulated instrument (build/tarvelo-sim) running on its own pseudo-terminal for one test or
// benchmark, with its transcript in a private folder. The constructor returns once the device
// exists; ready() says whether it does. The process ends with the object, and its device with it, as
// an adapter that is unplugged.
class SimulatorProcess {
public:
    // The device is a link in the private folder, or linkPath: a second simulator on the same
    // linkPath is the adapter plugged in again.
    explicit SimulatorProcess(const QStringList& options = {}, const QString& linkPath = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool ready() const { return !m_device.isEmpty(); }
    // Why the start failed, with what the simulator said.
    QString failure() const { return m_failure; }
    // The device path to hand to the application (a link to the pseudo-terminal).
    QString device() const { return m_device; }

    // The frames received, oldest first, as the transcript writes them (without CR LF).
    QStringList received() const;
    // Every transcript line: "time RX|TX|EV text".
    QStringList transcript() const;
    // Waits, letting the event loop run, until the transcript has a line of kind ("RX", "TX", "EV")
    // holding text; false when timeoutMs passes first.
    bool waitFor(const char* kind, const QString& text, int timeoutMs = 5000) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_device;
    QString m_failure;
};

}  // namespace tarvelo::sim
