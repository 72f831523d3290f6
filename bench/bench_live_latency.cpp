// From the last byte of a record on the line to its row in the data table: the line is played byte
// for byte, one record a second as the instrument sends them, and each record's row is timed from
// the moment its last byte was written. The sampling cycle must wake on the data, not on a poll.

#include "LiveBenchSupport.h"

#include "LiveMeasurementScriptedLine.h"
#include "measure/LiveMeasurement.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr double kTargetMs = 50;

QByteArray Record(int n)
{
    return QTime(10, 0).addSecs(n).toString(QStringLiteral("HH:mm:ss")).toLatin1() + ";0000042;000.052;1.2\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int samples = static_cast<int>(Option(app.arguments(), "--samples", 30));

    test::ScriptedLine line;
    if (!line.ready()) {
        std::fprintf(stderr, "bench_live_latency: no pseudo-terminal\n");
        return 1;
    }
    qputenv("TARVELO_COM1", line.device().toLocal8Bit());

    LiveSetup setup(true, samples);
    LiveMeasurement& live = setup.window->measurement();
    MeasurementTableModel& rows = setup.window->view().tableModel();

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> written(static_cast<size_t>(samples) + 1, -1);
    std::vector<double> latencies;
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex&) {
        const int i = from.row() + 1;
        if (i >= 1 && i <= samples && written[i] >= 0 && !rows.cellText(i, 1).isEmpty()) {
            latencies.push_back((clock.nsecsElapsed() - written[i]) / 1e6);
            written[i] = -1;
        }
    });

    live.start();
    if (!line.waitForReceived("D0001\r\n")) {
        std::fprintf(stderr, "bench_live_latency: the start command did not come (state %d, line \"%s\")\n",
                     static_cast<int>(live.state()), line.received().toPercentEncoding().constData());
        return 1;
    }
    int sent = 0;
    QTimer instrument;
    QObject::connect(&instrument, &QTimer::timeout, [&] {
        ++sent;
        line.send((sent == 1 ? QByteArray("AD\r\n") : QByteArray()) + Record(sent));
        written[sent] = clock.nsecsElapsed();
        if (sent == samples) instrument.stop();
    });
    instrument.setTimerType(Qt::PreciseTimer);
    instrument.start(1000);
    RunUntil([&] { return live.state() == LiveMeasurement::State::Idle; }, (samples + 30) * 1000);

    if (latencies.empty()) {
        std::fprintf(stderr, "bench_live_latency: no row appeared\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    std::fprintf(stderr, "bench_live_latency: %zu rows, fastest %.2f ms, slowest %.2f ms\n", latencies.size(),
                 latencies.front(), latencies.back());
    Report("last byte of a record to its row in the grid (median)", "< 50 ms", median, "ms",
           median < kTargetMs && static_cast<int>(latencies.size()) == samples && setup.services.messages.shown == 0);
    return 0;
}
