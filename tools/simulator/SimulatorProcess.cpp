/*
 * Runs the simulator program as a child process for a test and reads back what it recorded. The
 * constructor blocks until the child prints its device path on stdout, and only that exact path
 * makes the object ready; any other end of the start leaves a failure text. After that the only
 * link is the transcript file, which the child writes and the query methods read afresh at each
 * call, so nothing is cached here.
 */
#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace tarvelo::sim {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kLookIntervalMs = 20;

}  // namespace

SimulatorProcess::SimulatorProcess(const QStringList& options, const QString& linkPath)
{
    // The caller's options come after these two, and the transcript stays in the private folder
    // even when linkPath puts the link elsewhere.
    const QString link = linkPath.isEmpty() ? m_dir.filePath(QStringLiteral("line")) : linkPath;
    m_process.setProgram(QStringLiteral(TARVELO_SIMULATOR));
    m_process.setArguments(QStringList{QStringLiteral("--link"), link, QStringLiteral("--transcript"),
                                       m_dir.filePath(QStringLiteral("transcript.log"))} +
                           options);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return;
    }
    // The path line comes once the device is there.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray output;
    // The path may arrive in pieces, so output is gathered up to the line end. A child that exits
    // early ends the loop at once instead of using up the 10 s.
    while (!output.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        output += m_process.readAllStandardOutput();
    }
    if (output.trimmed() == QFile::encodeName(link)) {
        m_device = link;
        return;
    }
    m_failure = QStringLiteral("simulator did not come up; stdout \"%1\", stderr \"%2\"")
                    .arg(QString::fromLocal8Bit(output), QString::fromLocal8Bit(m_process.readAllStandardError()));
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() == QProcess::NotRunning) return;
    // On Unix this is SIGTERM, which the simulator answers by removing its link; kill() gives it
    // no chance to. Waiting here also ends the child before m_dir deletes the folder it writes to.
    m_process.terminate();
    if (!m_process.waitForFinished(kStartTimeoutMs)) m_process.kill();
    m_process.waitForFinished(kStartTimeoutMs);
}

QStringList SimulatorProcess::transcript() const
{
    QFile file(m_dir.filePath(QStringLiteral("transcript.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList SimulatorProcess::received() const
{
    QStringList frames;
    // Section 2 runs to the end of the line, so spaces within a frame are kept.
    for (const QString& line : transcript())
        if (line.section(QLatin1Char(' '), 1, 1) == QLatin1String("RX")) frames << line.section(QLatin1Char(' '), 2);
    return frames;
}

bool SimulatorProcess::waitFor(const char* kind, const QString& text, int timeoutMs) const
{
    const auto found = [&] {
        for (const QString& line : transcript())
            if (line.section(QLatin1Char(' '), 1, 1) == QLatin1String(kind) &&
                line.section(QLatin1Char(' '), 2).contains(text))
                return true;
        return false;
    };
    // Lines written before the call count too.
    if (found()) return true;
    // The transcript is another process's file: look again every few milliseconds, sleeping in the
    // event loop in between.
    QEventLoop loop;
    QTimer look;
    bool seen = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if ((seen = found())) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start(kLookIntervalMs);
    loop.exec();
    // The last look catches a line that came between the final tick and the timeout.
    return seen || found();
}

}  // namespace tarvelo::sim
