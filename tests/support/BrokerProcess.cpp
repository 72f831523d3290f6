/*
 * Runs a Mosquitto broker as a child process for tests. The constructor picks a port and writes
 * the configuration into the temporary folder, start() launches the child and polls the port until
 * it accepts a connection, and stop() or kill() ends it. Port and folder stay the same for the
 * object's life, so start() after stop() brings back the same broker with its saved state. Helpers
 * find a free port, run a program to its end and make a password file.
 */
#include "support/BrokerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvelo::test {
namespace {

// Bounds each wait separately: start() may take 10 s to launch the process and another 10 s for
// the socket to open.
constexpr int kStartTimeoutMs = 10000;

bool Listening(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

quint16 FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0 when bind or getsockname fails; start() takes 0 to mean that no port was found.
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

int RunProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both when the program could not start and when 30 s ran out; a
    // crash is caught by the exit status.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return -1;
    return process.exitCode();
}

QStringList OneLoginOnly(const QString& folder, const QString& userName, const QString& password)
{
    const QString passwords = QDir(folder).filePath(QStringLiteral("passwords"));
    // With -b the password is taken from the arguments, so nothing prompts; -c creates the file
    // anew, replacing an earlier one.
    if (RunProgram(QStringLiteral("mosquitto_passwd"),
                   {QStringLiteral("-b"), QStringLiteral("-c"), passwords, userName, password}) != 0)
        return {};
    return {QStringLiteral("allow_anonymous false"), QStringLiteral("password_file %1").arg(passwords)};
}

BrokerProcess::BrokerProcess(const QStringList& extraConfig) : m_port(FreeLoopbackPort())
{
    QStringList lines{QStringLiteral("listener %1 127.0.0.1").arg(m_port)};
    lines << extraConfig;
    // Added only when the extra lines do not settle it themselves, as those of OneLoginOnly do. An
    // empty list gets it too, so a caller of OneLoginOnly must check for an empty result first.
    if (!extraConfig.join(QLatin1Char('\n')).contains(QLatin1String("allow_anonymous")))
        lines << QStringLiteral("allow_anonymous true");
    // Started as root, the broker would turn into the user "mosquitto", who may not read our files.
    if (const passwd* user = ::getpwuid(::geteuid()))
        lines << QStringLiteral("user %1").arg(QString::fromLocal8Bit(user->pw_name));
    lines << QStringLiteral("persistence true") << QStringLiteral("persistence_location %1/").arg(m_dir.path())
          << QStringLiteral("log_dest stderr") << QStringLiteral("log_type error") << QStringLiteral("log_type warning")
          << QStringLiteral("log_type notice");
    QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (config.open(QIODevice::WriteOnly)) config.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    m_process.setProgram(QStringLiteral("mosquitto"));
    m_process.setArguments({QStringLiteral("-c"), config.fileName()});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_log += m_process.readAll(); });
}

int BrokerProcess::logCount(const QByteArray& text) const
{
    return static_cast<int>(m_log.count(text));
}

BrokerProcess::~BrokerProcess()
{
    // Ends the child and waits for it before the members are destroyed, so m_dir is not removed
    // while the broker still uses it.
    kill();
}

bool BrokerProcess::start()
{
    if (m_port == 0) {
        m_failure = QStringLiteral("no free port");
        return false;
    }
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("cannot start mosquitto: %1").arg(m_process.errorString());
        return false;
    }
    // The broker says nothing when it is ready; the listening socket is the sign.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!Listening(m_port)) {
        // The short wait paces the polling and also notices a broker that has exited, for instance
        // over a bad configuration line, without using up the full time.
        if (deadline.hasExpired() || m_process.waitForFinished(10)) {
            // m_log holds what readyRead has already taken and readAll() the rest, so the message
            // carries the output so far.
            m_failure = QStringLiteral("mosquitto did not listen on %1: %2")
                            .arg(m_port)
                            .arg(QString::fromLocal8Bit(m_log + m_process.readAll()));
            return false;
        }
    }
    return true;
}

void BrokerProcess::stop()
{
    if (!running()) return;
    m_process.terminate();
    // A broker that does not end in time on SIGTERM is killed.
    if (!m_process.waitForFinished(kStartTimeoutMs)) kill();
}

void BrokerProcess::kill()
{
    if (!running()) return;
    m_process.kill();
    m_process.waitForFinished(kStartTimeoutMs);
}

}  // namespace tarvelo::test
