// Publishing to an MQTT broker (Mosquitto of our own on a free port of 127.0.0.1):
// - what handing one sample to the publisher costs the UI thread, the copy from the table included;
// - from that hand-over to the sample's arrival at a subscriber on the same machine;
// - 100 stations (--stations N, any number) publishing once a second each for a minute (--seconds N)
//   to one broker, counted by one subscriber: every sample of every station arrives.
// Each station is the publisher the application uses, with its own client and threads. The stations
// run in processes of their own, kStationsPerProcess each: libmosquitto's network loop waits on its
// socket with select(), which cannot watch a descriptor numbered 1,024 or more, and every station
// takes a few descriptors; in one process, 400 stations lost every sample.

#include "measure/Sample.h"
#include "net/BrokerPublisher.h"
#include "net/SampleCopy.h"
#include "support/BrokerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarvelo;

namespace {

constexpr double kHandOverTargetUs = 50;
constexpr double kLatencyTargetMs = 20;
constexpr int kStations = 100;
// A station holds four or five descriptors (its socket, libmosquitto's wake-up pair, ...): a hundred
// stay far below select()'s 1,024.
constexpr int kStationsPerProcess = 100;
// Descriptors the broker needs beside one per station: its listener, its log, its persistence.
constexpr rlim_t kBrokerSpareDescriptors = 64;

double Median(std::vector<double> figures)
{
    // An empty list gives 0, which would pass as a fast result, so the latency report also checks
    // the count. The list is taken by value, leaving the caller's order alone.
    if (figures.empty()) return 0;
    std::nth_element(figures.begin(), figures.begin() + static_cast<long>(figures.size() / 2), figures.end());
    return figures[figures.size() / 2];
}

int Option(const QStringList& arguments, const char* name, int fallback)
{
    const qsizetype at = arguments.indexOf(QLatin1String(name));
    // The fallback applies when the option is absent or is the last argument with no value after
    // it.
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

// The latency's station keeps its last sample retained on the broker; the load's stations publish
// under a prefix of their own, so the load's count never takes that sample in.
const QString kLatencyPrefix = QStringLiteral("bench");
const QString kLoadPrefix = QStringLiteral("load");

BrokerPublisher::Config StationConfig(quint16 port, const QString& station, const QString& prefix)
{
    BrokerPublisher::Config config;
    config.prefix = prefix;
    config.station = station;
    config.mqtt.broker.host = QStringLiteral("127.0.0.1");
    config.mqtt.broker.port = port;
    return config;
}

// Counts the samples that reach it, and when each arrived.
class Counter {
public:
    Counter(quint16 port, const QString& prefix)
    {
        MqttOptions options;
        options.broker.host = QStringLiteral("127.0.0.1");
        options.broker.port = port;
        options.clientId = QStringLiteral("bench-counter");
        MqttHandlers handlers;
        handlers.connected = [this, prefix] {
            m_client->subscribe(prefix.toUtf8() + "/+/sample", 1);
            subscribed = true;
        };
        handlers.received = [this](const QByteArray& topic, const QByteArray& payload) {
            const qint64 now = clock.nsecsElapsed();
            const int number = QJsonDocument::fromJson(payload).object().value(QStringLiteral("sample")).toInt();
            std::lock_guard lock(mutex);
            if (distinct.contains({topic, number})) return;
            distinct.insert({topic, number});
            arrivals.push_back({number, now});
        };
        m_client = std::make_unique<MqttClient>(options, handlers);
        m_client->start();
    }
    qsizetype count()
    {
        std::lock_guard lock(mutex);
        return distinct.size();
    }

    // One clock serves both ends: main reads it at the hand-over and the received handler at the
    // arrival, so the two times subtract directly.
    QElapsedTimer clock;
    std::atomic<bool> subscribed = false;
    // Guards distinct and arrivals; hold it for any access from outside the handlers while the
    // client runs.
    std::mutex mutex;
    QSet<QPair<QByteArray, int>> distinct;
    std::vector<std::pair<int, qint64>> arrivals;

private:
    // Declared last so that it is destroyed first, while the mutex and containers its handlers use
    // still exist.
    std::unique_ptr<MqttClient> m_client;
};

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Sleeps instead of running the event loop, so the condition has to come true through other
    // threads. The 5 ms step does not blur the latencies, which the handler stamps itself.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Checked once more so that a condition met during the last sleep still counts as success.
    return condition();
}

bool Connected(const BrokerPublisher& publisher)
{
    return publisher.snapshot().state == LinkState::Connected;
}

QString StationName(int s)
{
    return QStringLiteral("station-%1").arg(s, 4, 10, QLatin1Char('0'));
}

// One process's stations, first to first + count - 1: "ready" on stdout once every one is connected
// (or "failed" and why), then, on "go" from stdin, one sample a second each for the seconds given,
// spread over the second as independent stations would be; "done" once all are handed over, and the
// end on "end" or the end of stdin, when the samples have reached the broker's subscriber.
int RunStations(quint16 port, int first, int count, int seconds)
{
    std::vector<std::unique_ptr<BrokerPublisher>> stations;
    for (int s = first; s < first + count; ++s)
        stations.push_back(std::make_unique<BrokerPublisher>(StationConfig(port, StationName(s), kLoadPrefix), [] {}));
    const bool connected = WaitUntil(
        [&] { return std::all_of(stations.begin(), stations.end(), [](const auto& p) { return Connected(*p); }); },
        30000);
    std::printf(connected ? "ready\n" : "failed: not every station of this process connected within 30 s\n");
    std::fflush(stdout);
    if (!connected) return 1;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go") return 1;
    const QDateTime start = QDateTime::currentDateTime();
    const auto spacing = std::chrono::microseconds(900000 / std::max(1, count));
    QElapsedTimer pace;
    pace.start();
    for (int i = 1; i <= seconds; ++i) {
        Sample sample;
        sample.number = i;
        sample.received = start;
        sample.massC = 0.05;
        for (const auto& station : stations) {
            station->post(SampleCopy(sample, start));
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + spacing);
        }
        const qint64 due = static_cast<qint64>(i) * 1000;
        if (pace.elapsed() < due) std::this_thread::sleep_for(std::chrono::milliseconds(due - pace.elapsed()));
    }
    std::printf("done\n");
    std::fflush(stdout);
    while (std::getline(std::cin, line) && line != "end") {
    }
    return 0;
}

// Raises this process's limit of open descriptors, which the broker started from it inherits, to
// at least `needed`; what stands in the way when it cannot.
QString AllowDescriptors(rlim_t needed)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return QStringLiteral("the open-file limit cannot be read");
    if (limit.rlim_cur >= needed) return {};
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < needed)
        return QStringLiteral("the broker needs %1 open files and the hard limit is %2 (ulimit -Hn)")
            .arg(needed)
            .arg(limit.rlim_max);
    limit.rlim_cur = needed;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return QStringLiteral("the open-file limit cannot be raised");
    return {};
}

void ReportLoad(int stations, int seconds, const QString& measured, bool ok = false)
{
    std::printf("BENCH|%d stations x %d s at one sample a second to one broker, samples lost|0 of %lld|%s|%s\n",
                stations, seconds, static_cast<long long>(stations) * seconds, qPrintable(measured),
                ok ? "ok" : "MISSED");
}

// A line from a station process, waited for; empty when it ended or said nothing in time.
QByteArray ReadLine(QProcess& process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    process.waitForStarted(timeoutMs);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

void Load(const QString& self, quint16 port, int stations, int seconds)
{
    Counter counter(port, kLoadPrefix);
    if (!WaitUntil([&] { return counter.subscribed.load(); }, 10000)) {
        ReportLoad(stations, seconds, QStringLiteral("the counting subscriber did not subscribe"));
        return;
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    const auto endAll = [&] {
        for (auto& process : processes) {
            process->write("end\n");
            process->waitForBytesWritten(1000);
            process->closeWriteChannel();
            if (!process->waitForFinished(10000)) process->kill();
        }
    };
    for (int first = 0; first < stations; first += kStationsPerProcess) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(self, {"--station-process", "--port", QString::number(port), "--first", QString::number(first),
                              "--count", QString::number(std::min(kStationsPerProcess, stations - first)), "--seconds",
                              QString::number(seconds)});
    }
    for (std::size_t k = 0; k < processes.size(); ++k) {
        const QByteArray said = ReadLine(*processes[k], 40000);
        if (said != "ready") {
            ReportLoad(stations, seconds,
                       QStringLiteral("station process %1: %2")
                           .arg(k + 1)
                           .arg(said.isEmpty() ? processes[k]->errorString() : QString::fromLocal8Bit(said)));
            endAll();
            return;
        }
    }
    for (auto& process : processes) {
        process->write("go\n");
        process->waitForBytesWritten(1000);
    }
    for (auto& process : processes) ReadLine(*process, (seconds + 30) * 1000);
    const qsizetype expected = static_cast<qsizetype>(stations) * seconds;
    WaitUntil([&] { return counter.count() == expected; }, 30000);
    endAll();
    ReportLoad(stations, seconds, QString::number(expected - counter.count()), counter.count() == expected);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = Option(app.arguments(), "--seconds", 60);
    const int rounds = Option(app.arguments(), "--samples", 2000);
    const int stations = Option(app.arguments(), "--stations", kStations);
    if (app.arguments().contains(QLatin1String("--station-process")))
        return RunStations(static_cast<quint16>(Option(app.arguments(), "--port", 0)),
                           Option(app.arguments(), "--first", 0), Option(app.arguments(), "--count", 0), seconds);
    // The broker keeps a descriptor for every station's connection.
    if (const QString why = AllowDescriptors(static_cast<rlim_t>(stations) + kBrokerSpareDescriptors); !why.isEmpty()) {
        ReportLoad(stations, seconds, why);
        return 0;
    }
    // The broker's log reaches this process through a pipe that only an event loop would empty: with
    // a notice for every connection it fills after some 400 stations, and the broker, blocked on its
    // log, serves nobody.
    test::BrokerProcess broker({QStringLiteral("connection_messages false")});
    if (!broker.start()) {
        std::printf("BENCH|publishing hand-over on the UI thread per sample (median)|< %g us|no broker|MISSED\n",
                    kHandOverTargetUs);
        return 0;
    }

    // Hand-over and latency: one station, samples a few milliseconds apart, as fast as a short
    // sampling interval would never give them.
    {
        Counter counter(broker.port(), kLatencyPrefix);
        WaitUntil([&] { return counter.subscribed.load(); }, 10000);
        BrokerPublisher publisher(StationConfig(broker.port(), QStringLiteral("one"), kLatencyPrefix), [] {});
        WaitUntil([&] { return Connected(publisher); }, 10000);
        const QDateTime start = QDateTime::currentDateTime();
        std::vector<double> handOver;
        std::vector<qint64> sent(static_cast<size_t>(rounds) + 1);
        counter.clock.start();
        for (int i = 1; i <= rounds; ++i) {
            Sample sample;
            sample.number = i;
            sample.received = QDateTime::currentDateTime();
            sample.massC = 0.001 * i;
            sample.kFactorText = QStringLiteral("1.2");
            const qint64 before = counter.clock.nsecsElapsed();
            publisher.post(SampleCopy(sample, start));
            const qint64 after = counter.clock.nsecsElapsed();
            handOver.push_back((after - before) / 1e3);
            sent[static_cast<size_t>(i)] = before;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        WaitUntil([&] { return counter.count() == rounds; }, 20000);
        std::vector<double> latency;
        {
            std::lock_guard lock(counter.mutex);
            for (const auto& [number, at] : counter.arrivals)
                latency.push_back((at - sent[static_cast<size_t>(number)]) / 1e6);
        }
        const double handOverMedian = Median(handOver);
        const double latencyMedian = Median(latency);
        std::printf("BENCH|publishing hand-over on the UI thread per sample (median)|< %g us|%.1f us|%s\n",
                    kHandOverTargetUs, handOverMedian, handOverMedian < kHandOverTargetUs ? "ok" : "MISSED");
        std::printf("BENCH|sample to subscriber through a local broker (median of %d)|< %g ms|%.2f ms|%s\n", rounds,
                    kLatencyTargetMs, latencyMedian,
                    latencyMedian < kLatencyTargetMs && counter.count() == rounds ? "ok" : "MISSED");
    }

    // The load: the stations, one sample a second each, in processes of their own.
    Load(app.applicationFilePath(), broker.port(), stations, seconds);
    return 0;
}
