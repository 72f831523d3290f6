// tarvelo --report over 500 data files of 1,000 samples in one process, beside tarvelo --render
// drawing the same 500 charts into PDFs in one process: the time per file of each.
#include "LongDataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace tarvelo::bench;

namespace {

constexpr int kFiles = 500;
constexpr int kSamples = 1000;
constexpr int kRounds = 3;  // after one that warms the caches
constexpr double kTargetRatio = 2.0;

// The milliseconds per file of one batch run; 0 when it failed or wrote fewer files.
double PerFile(const QString& program, const QStringList& arguments, const QDir& out, const QString& pattern)
{
    QDir(out).removeRecursively();
    QDir().mkpath(out.path());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return 0;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (out.entryList({pattern}, QDir::Files).size() != kFiles) return 0;
    return ms / kFiles;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    folder.mkdir("app");
    folder.mkdir("data");
    // The settings of an empty application folder, the defaults; offscreen, as in batch work.
    qputenv("TARVELO_APP_DIR", QFile::encodeName(folder.filePath("app")));
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) qunsetenv(name);
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        const QString path =
            WriteDataFile(folder.filePath("data"), QStringLiteral("m%1.csv").arg(i, 3, 10, QChar(u'0')), kSamples);
        if (path.isEmpty()) return 1;
        files << path;
    }
    const QString tarvelo = QStringLiteral(TARVELO_EXECUTABLE);
    const QDir reports(folder.filePath("reports"));
    const QDir charts(folder.filePath("charts"));
    std::vector<double> reportMs, renderMs;
    for (int round = 0; round <= kRounds; ++round) {
        const double report = PerFile(
            tarvelo, QStringList{"--report"} + files + QStringList{"--out-dir", reports.path()}, reports, "*.pdf");
        const double render = PerFile(
            tarvelo, QStringList{"--render"} + files + QStringList{"--out-dir", charts.path(), "--format", "pdf"},
            charts, "*.pdf");
        if (report == 0 || render == 0) {
            std::printf(
                "BENCH|report of a %d-sample file to an A4 PDF, %d in one --report call (per report)|"
                "<=%.0fx the render's PDF|a run failed|MISSED\n",
                kSamples, kFiles, kTargetRatio);
            return 0;
        }
        if (round == 0) continue;
        reportMs.push_back(report);
        renderMs.push_back(render);
    }
    const double report = Median(reportMs);
    const double render = Median(renderMs);
    const double ratio = report / render;
    std::printf(
        "BENCH|report of a %d-sample file to an A4 PDF, %d in one --report call (per report, median of %d) "
        "vs a chart's PDF in one --render call|<=%.0fx the render's|%.1f ms|%s|%.1f ms|%.2f\n",
        kSamples, kFiles, kRounds, kTargetRatio, report, ratio <= kTargetRatio ? "ok" : "MISSED", render, ratio);
    return 0;
}
