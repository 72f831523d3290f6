// tarvelo --render of a data file, as a process, against gnuplot drawing the same four mass
// concentration columns over time into an image of the same size and kind, both run in turn: the
// time at three file sizes for PNG and two for PDF, and the peak memory of the largest PNG. Then a
// batch: 500 files of 1,000 samples to PNG in one --render against one gnuplot process drawing the
// same 500 in a loop.
#include "LongDataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

using namespace tarvelo::bench;

namespace {

constexpr int kRounds = 21;
constexpr int kWidth = 1200;
constexpr int kHeight = 700;
constexpr double kPointsPerInch = 72;

// Each figure: our render against gnuplot's terminal for the same kind of image, at one file size.
struct Comparison {
    const char* kind;  // as the figure names it
    const char* extension;
    const char* terminal;  // gnuplot's
    int samples;
    double targetRatio;
};

// The limits the plain render keeps: one process, one thread for the drawing and the encoding
// beside the font configuration's.
constexpr Comparison kComparisons[] = {
    {"PNG", ".png", "png", 1000, 1.0},
    {"PNG", ".png", "png", 10000, 0.7},
    {"PNG", ".png", "png", kLongSamples, 0.35},
    {"PDF", ".pdf", "pdfcairo", 1000, 1.1},
    {"PDF", ".pdf", "pdfcairo", kLongSamples, 0.25},
};
constexpr double kMemoryTargetRatio = 1.2;

constexpr int kBatchFiles = 500;
constexpr int kBatchSamples = 1000;
constexpr int kBatchRounds = 3;
constexpr double kBatchTargetRatio = 0.9;

// A process's wall time and peak resident memory.
struct Run {
    bool ok = false;
    double ms = 0;
    double peakMegabytes = 0;
};

// Starts the program with its output to /dev/null and waits for it; wait4 gives the memory of this
// one child, where getrusage would give the largest of all.
Run RunProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    Run run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// The terminal, its size and how the data are read: what every script of ours starts with.
QString GnuplotSetUp(const char* terminal)
{
    // The PDF terminal takes its size in inches; our PDF page is the size in points.
    const QString size = QString::fromLatin1(terminal) == QLatin1String("pdfcairo")
                             ? QStringLiteral("%1in,%2in").arg(kWidth / kPointsPerInch).arg(kHeight / kPointsPerInch)
                             : QStringLiteral("%1,%2").arg(kWidth).arg(kHeight);
    return QStringLiteral(
               "set terminal %1 size %2\n"
               "set datafile separator ','\n"
               "set xdata time\n"
               "set timefmt '%H:%M:%S'\n"
               "set format x '%H:%M:%S'\n")
        .arg(QString::fromLatin1(terminal), size);
}

// Columns 3, 4, 5 and 7 of the data file: mass concentration, TWA, STEL and the integrated value.
QString GnuplotPlot(const QString& data)
{
    return QStringLiteral(
               "plot %1 skip 5 using 1:3 with lines title 'C', '' skip 5 using 1:4 with lines title 'TWA', "
               "'' skip 5 using 1:5 with lines title 'STEL', '' skip 5 using 1:7 with lines title 'Integrated'\n")
        .arg(data);
}

QString GnuplotScript(const char* terminal, const QString& data, const QString& image)
{
    return GnuplotSetUp(terminal) + QStringLiteral("set output '%1'\n").arg(image) +
           GnuplotPlot(QStringLiteral("'%1'").arg(data));
}

// One gnuplot process drawing data/f001.csv ... into images/g001.png ...
QString GnuplotBatchScript(const QString& data, const QString& images)
{
    return GnuplotSetUp("png") + QStringLiteral("do for [i=1:%1] {\n").arg(kBatchFiles) +
           QStringLiteral("set output sprintf('%1/g%03d.png', i)\n").arg(images) +
           GnuplotPlot(QStringLiteral("sprintf('%1/f%03d.csv', i)").arg(data)) + QStringLiteral("}\n");
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toLocal8Bit();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

struct Medians {
    bool ok = false;
    Run ours;
    Run peer;
};

// Our render and gnuplot's in turn; round 0 warms the caches and is not counted.
Medians Compare(const QString& tarvelo, const QString& gnuplot, const QDir& folder, const Comparison& c)
{
    const QString name = QStringLiteral("%1-%2").arg(c.samples).arg(QString::fromLatin1(c.terminal));
    const QString data = WriteDataFile(folder.path(), name + ".csv", c.samples);
    const QString script = folder.filePath(name + ".plt");
    const QString ours = folder.filePath(name + "-ours" + c.extension);
    if (data.isEmpty() ||
        !WriteText(script, GnuplotScript(c.terminal, data, folder.filePath(name + "-gnuplot" + c.extension))))
        return {};
    const std::vector<std::string> ourRun{tarvelo.toStdString(),
                                          "--render",
                                          data.toStdString(),
                                          "--out",
                                          ours.toStdString(),
                                          "--size",
                                          QStringLiteral("%1x%2").arg(kWidth).arg(kHeight).toStdString()};
    const std::vector<std::string> peerRun{gnuplot.toStdString(), script.toStdString()};
    std::vector<double> ourMs, peerMs, ourMb, peerMb;
    for (int round = 0; round <= kRounds; ++round) {
        QFile::remove(ours);
        const Run our = RunProcess(ourRun);
        const Run peer = RunProcess(peerRun);
        if (!our.ok || !peer.ok || QFileInfo(ours).size() == 0) return {};
        if (round == 0) continue;
        ourMs.push_back(our.ms), ourMb.push_back(our.peakMegabytes);
        peerMs.push_back(peer.ms), peerMb.push_back(peer.peakMegabytes);
    }
    return {true, {true, Median(ourMs), Median(ourMb)}, {true, Median(peerMs), Median(peerMb)}};
}

// The batch, ours and gnuplot's in turn, kBatchRounds times after one that warms the caches.
Medians CompareBatch(const QString& tarvelo, const QString& gnuplot, const QDir& folder)
{
    const QString data = folder.filePath(QStringLiteral("batch-data"));
    const QString ours = folder.filePath(QStringLiteral("batch-ours"));
    const QString theirs = folder.filePath(QStringLiteral("batch-gnuplot"));
    const QString script = folder.filePath(QStringLiteral("batch.plt"));
    if (!QDir().mkpath(data) || !QDir().mkpath(ours) || !QDir().mkpath(theirs)) return {};
    const QString first = WriteDataFile(data, QStringLiteral("f001.csv"), kBatchSamples);
    if (first.isEmpty() || !WriteText(script, GnuplotBatchScript(data, theirs))) return {};
    std::vector<std::string> ourRun{tarvelo.toStdString(), "--render"};
    for (int i = 1; i <= kBatchFiles; ++i) {
        const QString file = QDir(data).filePath(QStringLiteral("f%1.csv").arg(i, 3, 10, QLatin1Char('0')));
        if (i > 1 && !QFile::copy(first, file)) return {};
        ourRun.push_back(file.toStdString());
    }
    ourRun.insert(ourRun.end(), {"--out-dir", ours.toStdString(), "--size",
                                 QStringLiteral("%1x%2").arg(kWidth).arg(kHeight).toStdString()});
    const std::vector<std::string> peerRun{gnuplot.toStdString(), script.toStdString()};
    std::vector<double> ourMs, peerMs;
    for (int round = 0; round <= kBatchRounds; ++round) {
        const Run our = RunProcess(ourRun);
        const Run peer = RunProcess(peerRun);
        if (!our.ok || !peer.ok || QDir(ours).entryList(QDir::Files).size() != kBatchFiles ||
            QDir(theirs).entryList(QDir::Files).size() != kBatchFiles)
            return {};
        if (round == 0) continue;
        ourMs.push_back(our.ms);
        peerMs.push_back(peer.ms);
    }
    return {true, {true, Median(ourMs), 0}, {true, Median(peerMs), 0}};
}

void Report(const QString& figure, const QString& target, bool met, const QString& ours, const QString& peer,
            double ratio)
{
    std::printf("BENCH|%s|%s|%s|%s|%s|%.2f\n", qPrintable(figure), qPrintable(target), qPrintable(ours),
                met ? "ok" : "MISSED", qPrintable(peer), ratio);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    folder.mkdir("app");
    // The render reads the settings of this empty application folder: the defaults, the four mass
    // series. Without a display it draws offscreen, as in batch work.
    qputenv("TARVELO_APP_DIR", QFile::encodeName(folder.filePath("app")));
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) qunsetenv(name);
    const QString tarvelo = QStringLiteral(TARVELO_EXECUTABLE);
    const QString gnuplot = QStandardPaths::findExecutable("gnuplot");

    for (const Comparison& c : kComparisons) {
        const QString figure = QStringLiteral("render %1-sample file to %2x%3 %4 as a process (median) vs gnuplot %5")
                                   .arg(c.samples)
                                   .arg(kWidth)
                                   .arg(kHeight)
                                   .arg(QString::fromLatin1(c.kind), QString::fromLatin1(c.terminal));
        const QString target = QStringLiteral("<=%1x gnuplot").arg(c.targetRatio);
        const Medians medians = gnuplot.isEmpty() ? Medians{} : Compare(tarvelo, gnuplot, folder, c);
        if (!medians.ok) {
            std::printf("BENCH|%s|%s|%s|MISSED\n", qPrintable(figure), qPrintable(target),
                        gnuplot.isEmpty() ? "gnuplot not found" : "a run failed");
            continue;
        }
        const double ratio = medians.ours.ms / medians.peer.ms;
        Report(figure, target, ratio <= c.targetRatio, QStringLiteral("%1 ms").arg(medians.ours.ms, 0, 'f', 1),
               QStringLiteral("%1 ms").arg(medians.peer.ms, 0, 'f', 1), ratio);
        if (c.samples == kLongSamples && QString::fromLatin1(c.kind) == QLatin1String("PNG")) {
            const double memoryRatio = medians.ours.peakMegabytes / medians.peer.peakMegabytes;
            Report(QStringLiteral("peak memory of --render, %1-sample file to PNG, vs gnuplot png").arg(c.samples),
                   QStringLiteral("<=%1x gnuplot").arg(kMemoryTargetRatio), memoryRatio <= kMemoryTargetRatio,
                   QStringLiteral("%1 MB").arg(medians.ours.peakMegabytes, 0, 'f', 1),
                   QStringLiteral("%1 MB").arg(medians.peer.peakMegabytes, 0, 'f', 1), memoryRatio);
        }
    }

    const QString figure = QStringLiteral(
                               "render %1 files of %2 samples to %3x%4 PNG in one --render vs one gnuplot "
                               "process drawing the same files (do for)")
                               .arg(kBatchFiles)
                               .arg(kBatchSamples)
                               .arg(kWidth)
                               .arg(kHeight);
    const QString target = QStringLiteral("<=%1x gnuplot").arg(kBatchTargetRatio);
    const Medians batch = gnuplot.isEmpty() ? Medians{} : CompareBatch(tarvelo, gnuplot, folder);
    if (!batch.ok) {
        std::printf("BENCH|%s|%s|%s|MISSED\n", qPrintable(figure), qPrintable(target),
                    gnuplot.isEmpty() ? "gnuplot not found" : "a run failed");
        return 0;
    }
    const double ratio = batch.ours.ms / batch.peer.ms;
    Report(figure, target, ratio <= kBatchTargetRatio,
           QStringLiteral("%1 s (%2 ms a file)")
               .arg(batch.ours.ms / 1000, 0, 'f', 2)
               .arg(batch.ours.ms / kBatchFiles, 0, 'f', 1),
           QStringLiteral("%1 s").arg(batch.peer.ms / 1000, 0, 'f', 2), ratio);
    return 0;
}
