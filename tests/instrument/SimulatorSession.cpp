#include "SimulatorSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

// Where the build put the simulator; a platform without pseudo-terminals has none.
#ifndef TARVELO_SIMULATOR
#define TARVELO_SIMULATOR ""
#endif

namespace tarvelo::test {

SimulatorSession::SimulatorSession(const QString& folder, const QStringList& options)
{
    const QString program = QStringLiteral(TARVELO_SIMULATOR);
    const QString link = QDir(folder).filePath(QStringLiteral("vt62"));
    m_transcriptPath = QDir(folder).filePath(QStringLiteral("transcript.log"));
    m_process.start(
        program,
        QStringList{QStringLiteral("--link"), link, QStringLiteral("--transcript"), m_transcriptPath} + options);
    // The simulator prints the device path once the line is ready.
    m_ready = m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000) &&
              m_process.readLine().trimmed() == QFile::encodeName(link);
    if (!m_ready) {
        ADD_FAILURE() << "simulator did not start: " << program.toStdString() << " "
                      << m_process.readAllStandardError().toStdString();
        return;
    }
    qputenv(("TARVELO_" + portName()).toLatin1().constData(), QFile::encodeName(link));
}

SimulatorSession::~SimulatorSession()
{
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    qunsetenv(("TARVELO_" + portName()).toLatin1().constData());
}

QStringList SimulatorSession::received() const
{
    QFile file(m_transcriptPath);
    QStringList frames;
    if (!file.open(QIODevice::ReadOnly)) return frames;
    // "time RX text" lines; the received text is shown without its CR LF.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 3 && parts[1] == "RX") frames << QString::fromLatin1(line.mid(parts[0].size() + 4));
    }
    return frames;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        // Wakes on the next event or after a short while, so a condition that changes without an
        // event of its own (a file written by the simulator) is seen soon.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace tarvelo::test
