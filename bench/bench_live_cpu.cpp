// The processor a live measurement costs between samples: a measurement at one second against the
// simulated instrument, the chart and table drawn at every sample, averaged over a minute (or the
// --seconds given). The sampling cycle sleeps in the event loop; it must not poll the line.

#include "LiveBenchSupport.h"
#include "SimulatorProcess.h"

#include "measure/LiveMeasurement.h"

#include <QApplication>
#include <QFile>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr double kTargetPercent = 1.0;

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = Option(app.arguments(), "--seconds", 60);

    const sim::SimulatorProcess instrument;
    if (!instrument.ready()) {
        std::fprintf(stderr, "bench_live_cpu: %s\n", qPrintable(instrument.failure()));
        return 1;
    }
    qputenv("TARVELO_COM1", QFile::encodeName(instrument.device()));

    LiveSetup setup(true, 65500);
    LiveMeasurement& live = setup.window->measurement();
    live.start();
    if (!RunUntil([&] { return live.counters().CompletedSamples >= 1; }, 10000)) {
        std::fprintf(stderr, "bench_live_cpu: no sample arrived\n");
        return 1;
    }
    const qint32 firstSample = live.counters().CompletedSamples;
    const double cpuStart = CpuSeconds();
    const double wallStart = WallSeconds();
    RunUntil([] { return false; }, static_cast<int>(seconds * 1000));
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = WallSeconds() - wallStart;
    const qint32 samples = live.counters().CompletedSamples - firstSample;

    live.stop();
    RunUntil([&] { return live.state() == LiveMeasurement::State::Idle; }, 10000);

    const double percent = 100 * cpu / wall;
    std::fprintf(stderr, "bench_live_cpu: %d samples in %.1f s, %.3f s of processor time\n", samples, wall, cpu);
    Report("CPU of a 1 s live measurement, share of one core", "< 1 %", percent, "%",
           percent < kTargetPercent && samples > 0 && setup.services.messages.shown == 0);
    return 0;
}
