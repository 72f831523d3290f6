// Adding one sample to a chart whose six series already hold 65,500 points each, with the redraw,
// as the live measurement does it at the end of the longest run. The whole measurement is in view,
// the hardest case for the redraw.
#include "chart/Chart.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tarvelo;

namespace {

constexpr int kPoints = 65500;
constexpr int kRounds = 200;
constexpr double kBudgetMs = 16;
constexpr double kSecond = 1.0 / 86400;

double valueAt(int k, int n)
{
    return 1 + k + 0.5 * ((n * 7919 + k * 104729) % 1000) / 1000.0 + n * 1e-5;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Chart chart;
    chart.resize(1000, 600);
    chart.show();
    const double start = 45000.5;
    chart.beginUpdate();
    for (int k = 0; k < Chart::kSeriesCount; ++k) {
        chart.setSeriesActive(k, true);
        for (int n = 0; n < kPoints; ++n) chart.addPoint(k, start + n * kSecond, valueAt(k, n));
    }
    chart.setLeftAxis(0, 10);
    chart.setBottomAxis(start, start + (kPoints + kRounds) * kSecond);
    chart.endUpdate();
    QCoreApplication::processEvents();

    std::vector<double> times;
    times.reserve(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        const int n = kPoints + round;
        const auto begin = std::chrono::steady_clock::now();
        chart.beginUpdate();
        for (int k = 0; k < Chart::kSeriesCount; ++k) chart.addPoint(k, start + n * kSecond, valueAt(k, n));
        chart.endUpdate();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
    const double median = times[kRounds / 2];
    std::printf("BENCH|chart add sample at 65500 points (median)|%g ms|%.2f ms|%s\n", kBudgetMs, median,
                median < kBudgetMs ? "ok" : "MISSED");
    return 0;
}
