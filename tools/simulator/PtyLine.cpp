/*
 * Plays the device end of a serial line on a pseudo-terminal, driven by the Qt event loop. open()
 * has to succeed first, since the line counts as unplugged while there is no master descriptor,
 * and sends are then dropped. send() and unplugWhenSent() append segments to one queue, which
 * pump() works off from the front. pump() never blocks: it returns when it has to wait, and the
 * pause timer, the write notifier or the next send calls it again.
 */
#include "PtyLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace tarvelo::sim {

PtyLine::PtyLine(QObject* parent) : QObject(parent)
{
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    // The segment that asked for the pause is still at the front of the queue, and this call
    // writes it.
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] {
        m_pausing = false;
        pump();
    });
}

PtyLine::~PtyLine()
{
    closeLine();
}

bool PtyLine::open(QString* error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can be opened only after grantpt() and unlockpt() have run on the master.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error =
            QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(m_slavePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A serial line neither echoes nor translates line ends; the application finds it raw already.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLine::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A terminal with room to spare is writable nearly all the time, so this notifier is on only
    // while a write is waiting for space.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLine::pump);
    return true;
}

bool PtyLine::hold(QString* error)
{
    // The port object stays open until closeLine() resets it, so the device remains in use for
    // that long.
    m_holder = std::make_unique<QSerialPort>(m_slavePath);
    if (m_holder->open(QIODevice::ReadWrite)) return true;
    *error = QStringLiteral("cannot hold %1: %2").arg(m_slavePath, m_holder->errorString());
    return false;
}

void PtyLine::send(const QByteArray& bytes, int pauseMs)
{
    if (unplugged()) return;
    m_queue.push_back({.bytes = bytes, .pauseMs = pauseMs});
    pump();
}

void PtyLine::unplugWhenSent()
{
    if (unplugged()) return;
    m_queue.push_back({.unplug = true});
    pump();
}

void PtyLine::readMaster()
{
    char buffer[4096];
    // Reads until nothing is left. The master is non-blocking, so the last read() fails instead of
    // waiting, and that ends the loop. Chunks are passed on as they come and may split a command
    // or hold several.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            emit received(QByteArray(buffer, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

void PtyLine::pump()
{
    if (unplugged()) return;
    m_writeNotifier->setEnabled(false);
    // The pausing check matters when send() is called during a pause: the new segment must not
    // start the front one early.
    while (!m_pausing && !m_queue.empty()) {
        Segment& next = m_queue.front();
        if (next.unplug) {
            // closeLine() clears the queue, so next refers to nothing afterwards and the function
            // has to return without touching it.
            closeLine();
            emit wentAway();
            return;
        }
        if (next.pauseMs > 0) {
            m_pausing = true;
            m_pauseTimer.start(next.pauseMs);
            // Zeroed so that the call from the timer writes the segment instead of pausing again.
            next.pauseMs = 0;
            return;
        }
        const ssize_t n =
            ::write(m_master, next.bytes.constData() + next.done, static_cast<size_t>(next.bytes.size() - next.done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // The application is not reading yet: wait until the line takes more.
            m_writeNotifier->setEnabled(true);
            return;
        }
        // A write may take only part of a segment: if 30 of 40 bytes go out, done is 30 and the
        // next round offers the last 10.
        next.done += n;
        if (next.done == next.bytes.size()) {
            // Copied and removed before the signal, so that a slot calling send() finds the
            // finished segment gone and does not write it twice.
            const QByteArray bytes = next.bytes;
            m_queue.pop_front();
            emit written(bytes);
        }
    }
}

// Also runs from the destructor after an unplug; the pointers set to null and the descriptors set
// to -1 make the second run do nothing. The notifiers are deleted before the descriptors they
// watch are closed.
void PtyLine::closeLine()
{
    m_pauseTimer.stop();
    m_queue.clear();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_holder.reset();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = m_master = -1;
}

}  // namespace tarvelo::sim
