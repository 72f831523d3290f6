// The memory of the longest measurement: 65,500 samples taken (in debug mode, a sample every
// millisecond instead of every second) and shown in the chart and the data table.

#include "LiveBenchSupport.h"

#include "measure/LiveMeasurement.h"

#include <QApplication>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr double kTargetMegabytes = 150;

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int samples = static_cast<int>(Option(app.arguments(), "--samples", 65500));

    LiveSetup setup(false, samples);
    LiveMeasurement& live = setup.window->measurement();
    live.setTimeBaseForTesting(1);
    const double wallStart = WallSeconds();
    live.start();
    RunUntil([&] { return live.state() == LiveMeasurement::State::Idle; }, 3600 * 1000);
    const double megabytes = PeakResidentKilobytes() / 1024.0;

    std::fprintf(stderr, "bench_live_memory: %d samples in %.0f s\n", setup.state.Table.DataCount,
                 WallSeconds() - wallStart);
    Report("peak memory of a 65,500-sample measurement in chart and grid", "< 150 MB", megabytes, "MB",
           megabytes < kTargetMegabytes && setup.state.Table.DataCount == samples);
    return 0;
}
