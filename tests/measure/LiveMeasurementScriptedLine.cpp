/*
 * Opens a pseudo-terminal and plays the instrument on its master side while the program under test
 * uses the slave device. Reading is driven by a notifier and slow sending by a timer, so both need
 * a running event loop. All received bytes are kept in one buffer, which serves the automatic
 * answers as well as the waiting. A master descriptor of -1 means there is no line, either because
 * setup failed or after unplug().
 */
#include "LiveMeasurementScriptedLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvelo::test {

ScriptedLine::ScriptedLine()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0) ::close(master);
        return;
    }
    // Raw on both sides, so CR LF reaches the program as sent.
    termios settings{};
    if (::tcgetattr(master, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(master, TCSANOW, &settings);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Stored only after setup has succeeded, so ready() stays false on the early return above.
    m_master = master;
    m_device = QString::fromLocal8Bit(::ptsname(master));
    // Held open for the whole test: a master whose slave nobody holds reports a hang-up on every
    // poll, between the program's closing of the port and its next open.
    m_keepSlave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    // Each tick sends one piece from the front of the queue: ten bytes in pieces of four go out as
    // 4, 4 and 2, then the timer stops.
    QObject::connect(&m_feeder, &QTimer::timeout, [this] {
        send(m_pending.left(m_pieceSize));
        m_pending.remove(0, m_pieceSize);
        if (m_pending.isEmpty()) m_feeder.stop();
    });
}

void ScriptedLine::sendInPieces(const QByteArray& bytes, int pieceSize, int intervalMs)
{
    // Bytes are added behind any still waiting, and the new piece size and interval then apply to
    // those too.
    m_pending += bytes;
    m_pieceSize = pieceSize;
    m_feeder.setInterval(intervalMs);
    m_feeder.start();
}

ScriptedLine::~ScriptedLine()
{
    unplug();
}

void ScriptedLine::send(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (m_master >= 0 && written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0)
            written += n;
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void ScriptedLine::onReadable()
{
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // Nothing more to read right now, since the descriptor does not block.
        if (n <= 0) break;
        m_received.append(buffer, n);
    }
    // Every "N" the program sends is answered as the instrument would.
    for (qsizetype at; (at = m_received.indexOf("N\r\n", m_answeredUpTo)) >= 0;) {
        // Moved on before the answer is sent, because send() may run the event loop and enter this
        // function again; the same "N" would then be answered twice. A request split over two
        // reads is found once its last byte is in the buffer.
        m_answeredUpTo = at + 3;
        send("AN\r\n");
    }
}

// Searches everything received since the start, so text that arrived before the call counts as
// well.
bool ScriptedLine::waitForReceived(const QByteArray& text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_received.contains(text) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return m_received.contains(text);
}

void ScriptedLine::unplug()
{
    m_feeder.stop();
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_master >= 0) ::close(m_master);
    if (m_keepSlave >= 0) ::close(m_keepSlave);
    // With both at -1 a second call closes nothing, which the destructor relies on after a test
    // has unplugged the line itself.
    m_master = -1;
    m_keepSlave = -1;
}

}  // namespace tarvelo::test
