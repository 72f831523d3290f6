// Publishing to an MQTT broker (Mosquitto of our own on a free port of 127.0.0.1):
// - what handing one sample to the publisher costs the UI thread, the copy from the table included;
// - from that hand-over to the sample's arrival at a subscriber on the same machine;
// - 100 stations publishing once a second each for a minute (--seconds N) to one broker, counted
//   by one subscriber: every sample of every station arrives.
// Each station is the publisher the application uses, with its own client and threads.

#include "common/ApplicationState.h"
#include "net/BrokerPublisher.h"
#include "net/SampleCopy.h"
#include "support/BrokerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarvelo;

namespace {

constexpr double kHandOverTargetUs = 50;
constexpr double kLatencyTargetMs = 20;
constexpr int kStations = 100;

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

BrokerPublisher::Config StationConfig(quint16 port, const QString& station)
{
    BrokerPublisher::Config config;
    // The prefix has to agree with the filter bench/+/sample that Counter subscribes to, or
    // nothing published would be counted.
    config.prefix = QStringLiteral("bench");
    config.station = station;
    config.mqtt.broker.host = QStringLiteral("127.0.0.1");
    config.mqtt.broker.port = port;
    return config;
}

// Counts the samples that reach it, and when each arrived.
class Counter {
public:
    explicit Counter(quint16 port)
    {
        MqttOptions options;
        options.broker.host = QStringLiteral("127.0.0.1");
        options.broker.port = port;
        options.clientId = QStringLiteral("bench-counter");
        MqttHandlers handlers;
        handlers.connected = [this] {
            // The filter's + matches one topic level, so a single subscription takes in every
            // station. The client is started only after m_client is assigned, so the pointer is
            // set by the time this runs.
            m_client->subscribe("bench/+/sample", 1);
            subscribed = true;
        };
        handlers.received = [this](const QByteArray& topic, const QByteArray& payload) {
            // The time is taken before the JSON is parsed and the lock awaited, so neither adds to
            // the latency.
            const qint64 now = clock.nsecsElapsed();
            const int number = QJsonDocument::fromJson(payload).object().value(QStringLiteral("sample")).toInt();
            std::lock_guard lock(mutex);
            // Delivery at QoS 1 is at least once, so a repeat may come and must not hide a lost
            // sample. The topic is part of the key because stations share sample numbers: sample 3
            // from two stations counts as two.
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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = Option(app.arguments(), "--seconds", 60);
    const int rounds = Option(app.arguments(), "--samples", 2000);
    test::BrokerProcess broker;
    if (!broker.start()) {
        std::printf("BENCH|publishing hand-over on the UI thread per sample (median)|< %g us|no broker|MISSED\n",
                    kHandOverTargetUs);
        // The exit code stays 0; the failure is told by the MISSED line.
        return 0;
    }

    // Hand-over and latency: one station, samples a few milliseconds apart, as fast as a short
    // sampling interval would never give them.
    {
        Counter counter(broker.port());
        // The subscription comes before any publishing, as a sample sent earlier might never be
        // delivered. A time-out is not handled here; it shows later as missing samples.
        WaitUntil([&] { return counter.subscribed.load(); }, 10000);
        BrokerPublisher publisher(StationConfig(broker.port(), QStringLiteral("one")), [] {});
        WaitUntil([&] { return Connected(publisher); }, 10000);
        MeasurementTable table;
        table.Allocate(rounds);
        const QDateTime start = QDateTime::currentDateTime();
        std::vector<double> handOver;
        // One slot more than the rounds, so that a sample number from 1 up is the index itself and
        // slot 0 stays unused.
        std::vector<qint64> sent(static_cast<size_t>(rounds) + 1);
        counter.clock.start();
        for (int i = 1; i <= rounds; ++i) {
            table.MassCData[static_cast<size_t>(i)] = 0.001 * i;
            table.KFactorData[static_cast<size_t>(i)] = QStringLiteral("1.2");
            const qint64 before = counter.clock.nsecsElapsed();
            // The copy is built between the two clock readings, so its cost belongs to the
            // hand-over: 12,500 ns in all is recorded as 12.5 us.
            publisher.post(SampleCopy(table, i, 46000.5, {}, start));
            const qint64 after = counter.clock.nsecsElapsed();
            handOver.push_back((after - before) / 1e3);
            // The sample may arrive before this is stored, which does no harm: sent is read only
            // after the loop. Using the earlier reading makes the latency include the hand-over.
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
        // The count is part of the verdict because a median over only the samples that arrived
        // could look good while others were lost.
        std::printf("BENCH|sample to subscriber through a local broker (median of %d)|< %g ms|%.2f ms|%s\n", rounds,
                    kLatencyTargetMs, latencyMedian,
                    latencyMedian < kLatencyTargetMs && counter.count() == rounds ? "ok" : "MISSED");
    }

    // The load: 100 stations, one sample a second each.
    {
        Counter counter(broker.port());
        WaitUntil([&] { return counter.subscribed.load(); }, 10000);
        std::vector<std::unique_ptr<BrokerPublisher>> stations;
        // The number is padded to three digits, giving station-000 to station-099. The names must
        // differ, or Counter would take two stations' samples for duplicates.
        for (int s = 0; s < kStations; ++s)
            stations.push_back(std::make_unique<BrokerPublisher>(
                StationConfig(broker.port(), QStringLiteral("station-%1").arg(s, 3, 10, QLatin1Char('0'))), [] {}));
        // Waits for every station to connect, so that connecting is not part of the paced load.
        WaitUntil(
            [&] { return std::all_of(stations.begin(), stations.end(), [](const auto& p) { return Connected(*p); }); },
            20000);
        MeasurementTable table;
        table.Allocate(seconds);
        const QDateTime start = QDateTime::currentDateTime();
        QElapsedTimer pace;
        pace.start();
        for (int i = 1; i <= seconds; ++i) {
            table.MassCData[static_cast<size_t>(i)] = 0.05;
            // Spread over the second, as a hundred independent stations would be.
            for (int s = 0; s < kStations; ++s) {
                // All stations read the same table row; each post is given a SampleCopy of its
                // own.
                stations[static_cast<size_t>(s)]->post(SampleCopy(table, i, 46000.5, {}, start));
                // A hundred pauses of 9 ms take 900 ms, leaving about 100 ms of each second for
                // the posts themselves.
                std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::microseconds(9000));
            }
            const qint64 due = static_cast<qint64>(i) * 1000;
            // Waits for a due time counted from the start, not for a fixed pause, so small delays
            // do not add up: round 3 ends at 3000 ms even if round 2 ran a little late.
            if (pace.elapsed() < due) std::this_thread::sleep_for(std::chrono::milliseconds(due - pace.elapsed()));
        }
        const qsizetype expected = static_cast<qsizetype>(kStations) * seconds;
        // Returns as soon as the last sample is in, 6000 of them for the default minute; after 30
        // s whatever is still missing is reported as lost.
        WaitUntil([&] { return counter.count() == expected; }, 30000);
        std::printf("BENCH|%d stations x %d s at one sample a second to one broker, samples lost|0 of %lld|%lld|%s\n",
                    kStations, seconds, static_cast<long long>(expected),
                    static_cast<long long>(expected - counter.count()), counter.count() == expected ? "ok" : "MISSED");
    }
    return 0;
}
