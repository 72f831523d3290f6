// tarvelo-watch on a terminal (a pseudo-terminal of 50 rows by 200 columns) while 1,000 stations
// publish one sample a second each to a Mosquitto broker of our own: the share of one core it takes
// and the bytes it writes to the terminal, over --seconds N (20 by default) after all stations are in.
// --watcher PATH measures another build of it instead (or a script that runs it under a tool); one that
// did not start, is not running at the end or wrote nothing is MISSED.

#include "support/BrokerProcess.h"

#include "net/MqttClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace tarvelo;

namespace {

constexpr int kStations = 1000;
constexpr int kTickMs = 10;
constexpr int kStationsPerTick = kStations * kTickMs / 1000;
constexpr double kCoreShareTarget = 1.0;    // per cent of one core
constexpr double kOutputTargetKbPerS = 20;  // a 50 by 200 screen redrawn whole ten times a second is 100
const QByteArray kShareTarget = "<= " + QByteArray::number(kCoreShareTarget) + " %";
const QByteArray kOutputTarget = "<= " + QByteArray::number(kOutputTargetKbPerS) + " KB/s";

int Option(const QStringList& arguments, const char* name, int fallback)
{
    const qsizetype at = arguments.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

// User and system time so far of the process and of every process under it, in clock ticks; -1 when
// it is gone. A --watcher script that runs the watcher under a tool (strace, valgrind) is counted
// with the watcher, not as a process that does nothing.
long long CpuTicks(qint64 pid)
{
    struct Process {
        qint64 parent;
        long long ticks;
    };
    QHash<qint64, Process> processes;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 id = name.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!isPid || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // The fields after the command name, which may hold blanks, in its parentheses.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            processes.insert(id, {fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong()});
    }
    if (!processes.contains(pid)) return -1;
    long long ticks = 0;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        qint64 above = it.key();
        while (above != pid && processes.contains(above)) above = processes[above].parent;
        if (above == pid) ticks += it->ticks;
    }
    return ticks;
}

QByteArray SamplePayload(int station, int number)
{
    const QString now = QDateTime::currentDateTime().toOffsetFromUtc(0).toString(Qt::ISODate);
    return QStringLiteral(R"({"schema":1,"station":"station-%1","measurement":"2027-01-04T09:00:00.000+00:00",)"
                          R"("sample":%2,"time":"%3","cpm":%4,"mg_m3":0.0%5,"twa_mg_m3":0.051,"stel_mg_m3":0.047,)"
                          R"("alarms":[]})")
        .arg(station, 4, 10, QLatin1Char('0'))
        .arg(number)
        .arg(now)
        .arg(100 + number % 50)
        .arg(number % 90 + 10)
        .toUtf8();
}

void Report(const char* figure, const QByteArray& target, const QByteArray& measured, bool ok)
{
    std::printf("BENCH|tarvelo-watch, %d stations at one sample a second, %s|%s|%s|%s\n", kStations, figure,
                target.constData(), measured.constData(), ok ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = Option(QCoreApplication::arguments(), "--seconds", 20);
    test::BrokerProcess broker;
    if (!broker.start()) {
        Report("share of one core", kShareTarget, "no broker", false);
        return 0;
    }

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 1;
    const QByteArray slaveName = ::ptsname(master);
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 200;
    ::ioctl(master, TIOCSWINSZ, &size);
    std::atomic<long long> written = 0;
    std::thread reader([&] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            written += n;
        }
    });

    QProcess watcher;
    watcher.setChildProcessModifier([slaveName] {
        const int slave = ::open(slaveName.constData(), O_RDWR);
        if (slave >= 0) ::dup2(slave, STDOUT_FILENO);
    });
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype other = arguments.indexOf(QStringLiteral("--watcher"));
    const QString program =
        other >= 0 && other + 1 < arguments.size() ? arguments[other + 1] : QStringLiteral(TARVELO_WATCH_EXECUTABLE);
    watcher.start(program, {QStringLiteral("--broker"), QStringLiteral("127.0.0.1:%1").arg(broker.port())});
    const auto missed = [](const QByteArray& why) {
        Report("share of one core", kShareTarget, why, false);
        Report("output to a 50x200 terminal", kOutputTarget, why, false);
        return 0;
    };
    if (!watcher.waitForStarted()) {
        ::close(master);
        reader.join();
        return missed("did not start");
    }

    MqttOptions options;
    options.broker.host = QStringLiteral("127.0.0.1");
    options.broker.port = broker.port();
    options.clientId = QStringLiteral("bench-stations");
    MqttClient stations(options, {});
    stations.start();
    int next = 0;
    int round = 0;
    QTimer publish;
    QObject::connect(&publish, &QTimer::timeout, [&] {
        for (int i = 0; i < kStationsPerTick; ++i) {
            stations.publish({"tarvelo/station-" + QByteArray::number(next).rightJustified(4, '0') + "/sample",
                              SamplePayload(next, round), 0, false});
            if (++next == kStations) {
                next = 0;
                ++round;
            }
        }
    });
    publish.start(kTickMs);

    // Three seconds for every station to come in once, then the figures.
    long long ticksBefore = 0;
    long long bytesBefore = 0;
    QElapsedTimer clock;
    QTimer::singleShot(3000, [&] {
        ticksBefore = CpuTicks(watcher.processId());
        bytesBefore = written;
        clock.start();
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    const double elapsedS = static_cast<double>(clock.elapsed()) / 1000;
    const long long ticksAfter = CpuTicks(watcher.processId());
    // A watcher that ended, or wrote nothing, took no time because it did no work: that is no figure.
    const bool running = watcher.state() == QProcess::Running && ticksBefore >= 0 && ticksAfter >= 0;
    const long long bytes = written - bytesBefore;
    publish.stop();
    watcher.terminate();
    watcher.waitForFinished();
    ::close(master);
    reader.join();
    if (!running) return missed("not running");
    if (bytes <= 0) return missed("wrote nothing");
    const double share =
        100.0 * static_cast<double>(ticksAfter - ticksBefore) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsedS;
    const double kbPerS = static_cast<double>(bytes) / 1024 / elapsedS;
    Report("share of one core", kShareTarget, QByteArray::number(share, 'f', 2) + " %", share <= kCoreShareTarget);
    Report("output to a 50x200 terminal", kOutputTarget, QByteArray::number(kbPerS, 'f', 1) + " KB/s",
           kbPerS <= kOutputTargetKbPerS);
    return 0;
}
