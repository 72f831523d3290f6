#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvelo::test {

// The instrument simulator on a pseudo-terminal in a folder of the test, reachable as portName()
// through its TARVELO_COMn variable, writing a transcript of every frame.
class SimulatorSession {
public:
    SimulatorSession(const QString& folder, const QStringList& options = {});
    ~SimulatorSession();
    SimulatorSession(const SimulatorSession&) = delete;
    SimulatorSession& operator=(const SimulatorSession&) = delete;

    bool ready() const { return m_ready; }
    QString portName() const { return QStringLiteral("COM9"); }
    // The frames the simulator received, without their CR LF, oldest first.
    QStringList received() const;

private:
    QProcess m_process;
    QString m_transcriptPath;
    bool m_ready = false;
};

// Lets the event loop run until condition holds or timeoutMs pass; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

}  // namespace tarvelo::test
