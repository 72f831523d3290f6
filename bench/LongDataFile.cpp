/*
 * Fills a measurement table with synthetic samples and hands it to the application's own
 * SaveDataFile, so benchmarks read a file in the real format. WriteLongDataFile only fixes the
 * sample count, and the state and services last for one call. Median serves the timings
 * afterwards.
 */
#include "LongDataFile.h"

#include "BenchServices.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "platform/Platform.h"

#include <QDir>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvelo::bench {

QString WriteLongDataFile(const QString& folder, const QString& name)
{
    return WriteDataFile(folder, name, kLongSamples);
}

QString WriteDataFile(const QString& folder, const QString& name, int samples)
{
    ApplicationState state;
    MeasurementTable& table = state.Table;
    table.Allocate(samples);
    table.DataCount = samples;
    double relativeSum = 0;
    double massSum = 0;
    // Rows count from 1 while times start at midnight, so row 65500 is stamped 18:11:39; past
    // 86400 samples QTime would wrap to 0:00:00.
    for (int i = 1; i <= samples; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // A dusty day: a slow swell with a quick ripple on it.
        const double mass = 0.05 + 0.03 * std::sin(i / 3000.0) + 0.01 * std::sin(i / 17.0);
        table.TimeData[n] = QTime(0, 0).addSecs(i - 1).toString(QStringLiteral("H:mm:ss"));
        table.RelativeCData[n] = std::round(mass * 2000);
        table.MassCData[n] = std::round(mass * 1000) / 1000;
        table.MassTWAData[n] = 0.05 + 0.01 * std::sin(i / 5000.0);
        table.MassSTELData[n] = 0.05 + 0.02 * std::sin(i / 900.0);
        relativeSum += table.RelativeCData[n];
        massSum += table.MassCData[n];
        table.RelativeIntegratedData[n] = relativeSum;
        // Dividing the sum of one-second samples by 60 gives concentration times minutes: sixty
        // samples of 0.05 add 0.05.
        table.MassIntegratedData[n] = massSum / 60;
    }
    BenchPlatform services{"bench"};
    Platform& platform = services.platform;
    const QString path = QDir(folder).filePath(name);
    if (!SaveDataFile(state, platform, path, QStringLiteral("2019/05/10"), QStringLiteral("1.3"), samples,
                      SevenColumnLayout))
        return {};
    return path;
}

double Median(std::vector<double>& figures)
{
    // For an even count this is the upper of the two middle values. The list must not be empty.
    const auto middle = figures.begin() + static_cast<std::ptrdiff_t>(figures.size() / 2);
    std::nth_element(figures.begin(), middle, figures.end());
    return *middle;
}

}  // namespace tarvelo::bench
