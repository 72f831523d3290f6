// tarvelo --render of the longest measurement file to a PNG, against gnuplot drawing the same four
// mass concentration columns over time to a PNG of the same size, both run in turn. While main()
// does not hand --render over yet, the render runs inside this process and the figure says so.
#include "LongDataFile.h"

#include "app/CommandLine.h"
#include "app/RenderDataFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTargetRatio = 0.5;
const QSize kSize(1200, 700);
constexpr int kProbeMs = 10000;
constexpr int kRunMs = 60000;

// gnuplot's two PNG terminals: libgd, which like our chart draws the lines without smoothing, and cairo.
struct Peer {
    const char* terminal;
    QString script;
    std::vector<double> times;
};

QString GnuplotScript(const QString& terminal, const QString& data, const QString& image)
{
    // Columns 3, 4, 5 and 7: mass concentration, TWA, STEL and the integrated value.
    return QStringLiteral(
               "set terminal %1 size %2,%3\n"
               "set output '%4'\n"
               "set datafile separator ','\n"
               "set xdata time\n"
               "set timefmt '%H:%M:%S'\n"
               "set format x '%H:%M:%S'\n"
               "plot '%5' skip 5 using 1:3 with lines title 'C', '' skip 5 using 1:4 with lines title 'TWA', "
               "'' skip 5 using 1:5 with lines title 'STEL', '' skip 5 using 1:7 with lines title 'Integrated'\n")
        .arg(terminal)
        .arg(kSize.width())
        .arg(kSize.height())
        .arg(image, data);
}

// Milliseconds of one run; negative when it failed.
double TimeRun(const std::function<bool()>& run)
{
    QElapsedTimer timer;
    timer.start();
    const bool ok = run();
    return ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
}

bool RunProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether the application hands --render over: it then refuses a bad size at once, where it
// would otherwise open its window and wait.
bool RenderWired(const QString& tarvelo, const QProcessEnvironment& environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(tarvelo, {"--render", "a.csv", "--out", "a.png", "--size", "0x0"});
    if (probe.waitForFinished(kProbeMs)) return probe.exitCode() == kRenderUsage;
    probe.kill();
    probe.waitForFinished();
    return false;
}

bool Written(const QString& path)
{
    return QFileInfo(path).size() > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    folder.mkdir("app");
    // The render reads the settings of this empty application folder: the defaults, the four mass series.
    qputenv("TARVELO_APP_DIR", QFile::encodeName(folder.filePath("app")));
    const QString data = WriteLongDataFile(dir.path(), "long.csv");
    const QString ours = folder.filePath("ours.png");
    const QString tarvelo = QStringLiteral(TARVELO_EXECUTABLE);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    const bool wired = RenderWired(tarvelo, environment);
    const QString figure = QStringLiteral("render 65500-sample file to %1x%2 PNG%3 (median) vs gnuplot %4")
                               .arg(kSize.width())
                               .arg(kSize.height())
                               .arg(wired ? " as a process" : " in-process");
    const QString target = QStringLiteral("<=%1x gnuplot").arg(kTargetRatio);

    const QString gnuplot = QStandardPaths::findExecutable("gnuplot");
    std::vector<Peer> peers{{"png", {}, {}}, {"pngcairo", {}, {}}};
    if (data.isEmpty() || gnuplot.isEmpty()) {
        for (const Peer& peer : peers)
            std::printf("BENCH|%s|%s|%s|MISSED\n", qPrintable(figure.arg(peer.terminal)), qPrintable(target),
                        data.isEmpty() ? "file not written" : "gnuplot not found");
        return 0;
    }
    for (Peer& peer : peers) {
        peer.script = folder.filePath(QStringLiteral("%1.plt").arg(peer.terminal));
        QFile script(peer.script);
        if (script.open(QIODevice::WriteOnly))
            script.write(
                GnuplotScript(peer.terminal, data, folder.filePath(QStringLiteral("%1.png").arg(peer.terminal)))
                    .toLocal8Bit());
    }

    const QStringList arguments{"--render", data,     "--out",
                                ours,       "--size", QStringLiteral("%1x%2").arg(kSize.width()).arg(kSize.height())};
    const auto renderOurs = [&] {
        QFile::remove(ours);
        if (wired) return RunProcess(tarvelo, arguments, environment) && Written(ours);
        QString errors;
        QTextStream err(&errors);
        const bool done = RunRender(ParseCommandLine(QStringList{"tarvelo"} + arguments), err) == kRenderDone;
        if (!errors.isEmpty()) std::fprintf(stderr, "bench_render: %s", qPrintable(errors));
        return done && Written(ours);
    };

    std::vector<double> ourTimes;
    bool failed = false;
    // Round 0 warms the caches and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        const double ms = TimeRun(renderOurs);
        failed = failed || ms < 0;
        if (round > 0) ourTimes.push_back(ms);
        for (Peer& peer : peers) {
            const double peerMs = TimeRun([&] { return RunProcess(gnuplot, {peer.script}, environment); });
            failed = failed || peerMs < 0;
            if (round > 0) peer.times.push_back(peerMs);
        }
    }
    if (failed) {
        for (const Peer& peer : peers)
            std::printf("BENCH|%s|%s|a run failed|MISSED\n", qPrintable(figure.arg(peer.terminal)), qPrintable(target));
        return 0;
    }
    const double ourMedian = Median(ourTimes);
    for (Peer& peer : peers) {
        const double peerMedian = Median(peer.times);
        const double ratio = ourMedian / peerMedian;
        std::printf("BENCH|%s|%s|%.0f ms|%s|%.0f ms|%.2f\n", qPrintable(figure.arg(peer.terminal)), qPrintable(target),
                    ourMedian, ratio <= kTargetRatio ? "ok" : "MISSED", peerMedian, ratio);
    }
    return 0;
}
