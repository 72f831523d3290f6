// Opening the longest measurement file as the main window's Open command does: the file read into
// the measurement table, checked and drawn on the chart, every sample in the table, and both on screen.
#include "BenchServices.h"
#include "LongDataFile.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "files/DefaultData.h"
#include "views/LoadedDataView.h"
#include "i18n/Locale.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "chart/Chart.h"
#include "widgets/Grid.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// The loop counts from 0 to 9, so the file is opened ten times and nine figures reach the median.
constexpr int kRounds = 9;
constexpr double kBudgetMs = 50;
const char kFigure[] = "open and draw a 65500-sample file (median)";

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, which picks its platform plugin from this variable;
    // a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = WriteLongDataFile(dir.path(), QStringLiteral("long.csv"));
    if (path.isEmpty()) {
        // A failed run also ends with exit code 0, so the outcome is told by the last field of the
        // BENCH line alone.
        std::printf("BENCH|%s|<%g ms|file not written|MISSED\n", kFigure, kBudgetMs);
        return 0;
    }

    bench::BenchPlatform services{"bench_open_file"};
    Platform& platform = services.platform;
    ApplicationState state;
    state.AppPath = dir.path();
    SetAllDefaults(state, platform);
    LoadDateFormat(state, services.locale, services.clock);

    // The main window's chart above its table.
    QWidget window;
    // Once laid out, chart and grid are children of the window, which deletes them. The view is
    // declared later and so is destroyed first, while both still exist.
    auto* layout = new QVBoxLayout(&window);
    auto* chart = new Chart;
    auto* grid = new Grid;
    layout->addWidget(chart, 2);
    layout->addWidget(grid, 1);
    window.resize(1200, 900);
    LiveView view(state, *chart, *grid);
    ApplyChartLayout(state, *chart, *grid, services.clock);
    window.show();
    // Handles the events of the first show here, outside the timed rounds.
    QCoreApplication::processEvents();

    std::vector<double> times;
    bool complete = true;
    // The first round only warms the caches; it is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        // Compared after the load, so that a redraw from an earlier round cannot pass for one of
        // this round.
        const int redrawsBefore = chart->redrawCount();
        QElapsedTimer timer;
        timer.start();
        LoadDataFile(state, platform, path);
        ShowLoadedData(state, platform, view, state.LoadedDataDate);
        QCoreApplication::processEvents();
        // Paints the grid at once, so its drawing falls inside the measured time.
        grid->viewport()->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // One bad round, the warm-up included, spoils the whole run: complete never returns to
        // true, and the count of messages is not reset between rounds.
        complete = complete && services.messages.shown == 0 && chart->redrawCount() > redrawsBefore &&
                   chart->pointCount(LiveView::kMassSeries) == kLongSamples && grid->rowCount() == kLongSamples &&
                   view.tableModel().shownRows() == kLongSamples;
        if (round > 0) times.push_back(ms);
    }
    if (!complete) {
        std::printf("BENCH|%s|<%g ms|not drawn whole|MISSED\n", kFigure, kBudgetMs);
        return 0;
    }
    const double median = Median(times);
    // The unrounded median is compared: 49.96 prints as 50.0 ms and is still ok, while exactly 50
    // is MISSED.
    std::printf("BENCH|%s|<%g ms|%.1f ms|%s\n", kFigure, kBudgetMs, median, median < kBudgetMs ? "ok" : "MISSED");
    return 0;
}
