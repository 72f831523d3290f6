// Reading the longest measurement file into the measurement table, against the floor: the same bytes
// read from the file and every number field converted by a bare std::from_chars loop, run in turn.
#include "BenchServices.h"
#include "LongDataFile.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kRounds = 15;
constexpr double kTargetRatio = 2.0;
constexpr int kHeaderLines = 5;
const char kFigure[] = "parse a 65500-sample file in process (median) vs a bare from_chars loop";

// The floor: the file's bytes, split at the line ends and commas, every field after the time of day
// converted. Returns the number of samples, or -1 when a number did not convert.
int BareParse(const QString& path, double& sum)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    int lines = 0;
    int samples = 0;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (++lines <= kHeaderLines) continue;
        line.remove_prefix(std::min(line.find(','), line.size()));
        while (!line.empty()) {
            line.remove_prefix(1);  // the comma
            double value = 0;
            const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), value);
            if (error != std::errc()) return -1;
            sum += value;
            line.remove_prefix(static_cast<std::size_t>(stop - line.data()));
        }
        ++samples;
    }
    return samples;
}

double TimeMs(const std::function<bool()>& run)
{
    QElapsedTimer timer;
    timer.start();
    const bool ok = run();
    return ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = WriteLongDataFile(dir.path(), QStringLiteral("long.csv"));
    if (path.isEmpty()) {
        std::printf("BENCH|%s|<=%gx floor|file not written|MISSED\n", kFigure, kTargetRatio);
        return 0;
    }
    bench::BenchPlatform services{"bench_parse"};
    Platform& platform = services.platform;

    std::vector<double> ours;
    std::vector<double> floor;
    bool failed = false;
    double sum = 0;
    // Round 0 warms the caches and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        ApplicationState state;
        const double ourMs =
            TimeMs([&] { return LoadDataFile(state, platform, path) && state.Table.DataCount == kLongSamples; });
        const double floorMs = TimeMs([&] { return BareParse(path, sum) == kLongSamples; });
        failed = failed || ourMs < 0 || floorMs < 0 || services.messages.shown != 0;
        if (round == 0) continue;
        ours.push_back(ourMs);
        floor.push_back(floorMs);
    }
    if (failed) {
        std::printf("BENCH|%s|<=%gx floor|a run failed|MISSED\n", kFigure, kTargetRatio);
        return 0;
    }
    const double ourMedian = Median(ours);
    const double floorMedian = Median(floor);
    const double ratio = ourMedian / floorMedian;
    std::printf("BENCH|%s|<=%gx floor|%.1f ms|%s|%.1f ms|%.2f\n", kFigure, kTargetRatio, ourMedian,
                ratio <= kTargetRatio ? "ok" : "MISSED", floorMedian, ratio);
    std::fprintf(stderr, "bench_parse: checksum %g\n", sum);
    return 0;
}
