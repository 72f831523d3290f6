#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvelo::test {

// A Mosquitto broker of our own for one test or benchmark: a child process with a configuration
// file of ours, listening on a free port of 127.0.0.1 only, with its persistence in a private
// folder, so a restart keeps the sessions and queued messages of the subscribers that keep one.
// It ends with the object.
class BrokerProcess {
public:
    // extraConfig: more lines for the listener (password_file, TLS files, ...).
    explicit BrokerProcess(const QStringList& extraConfig = {});
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess&) = delete;
    BrokerProcess& operator=(const BrokerProcess&) = delete;

    // Starts it on the port chosen at construction; true once it listens.
    bool start();
    // SIGTERM, as a service manager stops it: it saves its persistence file first.
    void stop();
    // SIGKILL: nothing is saved.
    void kill();
    bool running() const { return m_process.state() == QProcess::Running; }

    quint16 port() const { return m_port; }
    // How often the broker's log (errors, warnings, notices) holds the text so far; the log grows
    // while the event loop runs.
    int logCount(const QByteArray& text) const;
    QString failure() const { return m_failure; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
    QByteArray m_log;
};

// A port of 127.0.0.1 that nothing listened on a moment ago: the system picks it for a socket
// bound to port 0, which is then closed.
quint16 FreeLoopbackPort();

// Runs a program to its end; its exit code, or -1 when it did not run or finish.
int RunProgram(const QString& program, const QStringList& arguments, const QString& folder = {});

// The lines of a broker's configuration that let in only this one login, its password file written
// into folder by mosquitto_passwd; empty when the file could not be written.
QStringList OneLoginOnly(const QString& folder, const QString& userName, const QString& password);

}  // namespace tarvelo::test
