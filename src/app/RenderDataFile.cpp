#include "app/RenderDataFile.h"

#include "session/BatchServices.h"
#include "session/FileBatch.h"
#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "views/LoadedDataView.h"
#include "widgets/LanguageFonts.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "chart/Chart.h"
#include "platform/Clock.h"
#include "chart/FontConfigWarmUp.h"
#include "platform/Platform.h"
#include "chart/PngFile.h"
#include "platform/SaveFile.h"
#include "platform/SystemLocaleSource.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <span>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelo {
namespace {

const QString kProgramName = QStringLiteral("tarvelo");
// Charts are lines on flat colour, which the default JPEG quality smears.
constexpr int kJpegQuality = 90;

// Each write is checked as it is made; a failed one leaves an earlier image of that name as it was.
bool WriteRaster(const QImage& image, const QString& path, const char* format, int quality)
{
    return !image.isNull() &&
           SaveDerivedFile(path, [&](QIODevice& device) { return image.save(&device, format, quality); });
}

// Encoded before the save begins: the save may hand its write a second file, and the encoding spoils
// the image.
bool WritePngFile(QImage& image, const QString& path, PngEncoder& png)
{
    const std::span<const unsigned char> file = png.encode(image);
    const auto length = static_cast<qint64>(file.size());
    return !file.empty() && SaveDerivedFile(path, [&](QIODevice& device) {
        return device.write(reinterpret_cast<const char*>(file.data()), length) == length;
    });
}

bool WriteVector(Chart& chart, const QString& path, const QSize& size)
{
    return SaveDerivedFile(path, [&](QIODevice& device) { return chart.writeSvg(device, size); });
}

bool IsRaster(ImageFormat format)
{
    return format == ImageFormat::Png || format == ImageFormat::Jpeg;
}

// What every raster image of a batch is drawn on and encoded with, made once for the batch, so that
// their memory is taken once.
struct RasterCanvas {
    QImage image;
    PngEncoder png;
};

// WriteChartImage, a raster image drawn on the canvas given, which is made anew unless it is of the
// size asked already.
bool WriteChartImageOn(Chart& chart, const QString& path, ImageFormat format, const QSize& size, RasterCanvas& canvas)
{
    if (!IsRaster(format))
        return format == ImageFormat::Svg ? WriteVector(chart, path, size) : chart.savePdf(path, size);
    QImage& image = canvas.image;
    if (image.size() == size && image.format() == QImage::Format_RGB32)
        chart.renderOn(image);
    else
        image = chart.renderImage(size);
    return format == ImageFormat::Png ? WritePngFile(image, path, canvas.png)
                                      : WriteRaster(image, path, "JPG", kJpegQuality);
}

}  // namespace

bool WriteChartImage(Chart& chart, const QString& path, ImageFormat format, const QSize& size)
{
    RasterCanvas canvas;
    return WriteChartImageOn(chart, path, format, size, canvas);
}

namespace {

// A render run as a process of its own: its fonts and a long file are made ready
// on threads while Qt starts, and it ends the moment its image is written and closed, since taking
// down the chart, its points and the fonts would only keep a batch waiting.
struct RenderProcess {
    FontConfigWarmUp& fonts;
    std::future<DataFileContents> contents;  // a long data file, read on a thread of its own
};

// Below this size a file is read sooner than a thread starts beside the one building Qt's
// application object, and the two only slow each other down.
constexpr qint64 kReadAheadBytes = 256 * 1024;

// How much the C library's heaps grow at a time in a render: glibc grows the main heap by 128 KB and
// every other thread's a page at a time, each growth taking the memory map for writing while the
// font thread and the main thread both allocate. A megabyte saved 0.3 to 1.4 ms; two gained a few
// tenths more at 10,000 samples and kept a megabyte and a half more resident at 65,500.
constexpr int kHeapGrowthStep = 1024 * 1024;

[[noreturn]] void EndProcess(QTextStream& err, int exitCode)
{
    err.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// Opens the file as the main window's Open command does and writes the chart the loaded-data view
// draws, with the settings read at the start. A file that cannot be loaded, or that the view refuses,
// gives no image at all: a chart of half a file would pass for the whole measurement in a report.
// Returns what went wrong, as FileWork does.
QStringList RenderDataFile(const ApplicationState& settings, LocaleSource& locale, const RenderRequest& request,
                           const FileJob& job, RasterCanvas& canvas, RenderProcess* process)
{
    CollectedMessages messages(job.input);
    NoFileDialogs fileDialogs;
    SystemClock clock;
    Platform platform{messages, fileDialogs, clock, locale};
    ApplicationState state = settings;
    // Nothing before the drawing draws a text, so in a render process all of it runs while the fonts
    // are still being read. The chart's layout needs the settings and not the samples: it is built
    // while a long file's thread is still reading them.
    Chart chart;
    // The chart is never on screen: its drawing stays held until the image is drawn, so the points
    // are laid out and drawn once, at the image's size. The table is not built at all.
    chart.beginUpdate();
    LiveView view(state, chart);
    ApplyChartLayout(state, chart, platform.clock);
    // The file read ahead is the first of the batch.
    const bool readAhead = process && process->contents.valid() && job.input == request.input;
    const bool loaded =
        readAhead ? TakeDataFile(state, platform, process->contents.get()) : LoadDataFile(state, platform, job.input);
    if (!loaded) return messages.lines();
    const auto timeline = CheckLoadedData(state, platform, state.LoadedDataDate);
    if (!timeline || !messages.lines().isEmpty()) return messages.lines();
    // Past the checks the times are in the time line, and once the chart holds its points the table is
    // needed no more: letting each go keeps the peak memory of a long file down. Only the series the
    // image shows get their points.
    std::vector<TimeText>().swap(state.Table.TimeData);
    DrawLoadedChart(state, view, *timeline, FilledSeries::ShownOnly);
    state.Table = MeasurementTable();
    if (process) process->fonts.wait();
    if (!WriteChartImageOn(chart, job.output, request.format, request.size, canvas))
        return {job.output + QLatin1String(": the image cannot be written.")};
    return {};
}

// The data files of the request and the image each is drawn into.
std::vector<FileJob> RenderJobs(const RenderRequest& request)
{
    if (request.outDir.isEmpty()) return {{request.input, request.output}};
    return JobsIntoFolder(QStringList{request.input} + request.moreInputs, request.outDir, ExtensionOf(request.format));
}

// With progress, a render of several files shows how far it is (RunFileBatch); one of a single file
// says nothing unless it fails.
int RunRequestedRender(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale,
                       RenderProcess* process, bool progress)
{
    const auto refuse = [&](const QString& error) {
        err << kProgramName << ": " << error << Qt::endl << "Try '" << kProgramName << " --help'." << Qt::endl;
        return kRenderUsage;
    };
    if (!options.render)
        return refuse(options.renderError.isEmpty() ? QStringLiteral("--render was not given.") : options.renderError);
    const RenderRequest& request = *options.render;
    if (!request.outDir.isEmpty() && !QFileInfo(request.outDir).isDir())
        return refuse(QStringLiteral("--out-dir %1: no such folder.").arg(request.outDir));
    // The settings and the language are read once, as start-up reads them; each chart starts from them.
    const std::optional<ApplicationState> settings = ReadBatchSettings(locale, err);
    if (!settings) return kRenderFailed;
    RegisterFontSubstitutions();
    // Every raster image of the batch is drawn on the one canvas and encoded by its one PNG encoder.
    RasterCanvas canvas;
    const std::vector<FailedFile> failed = RunFileBatch(
        RenderJobs(request),
        [&](const FileJob& job) { return RenderDataFile(*settings, locale, request, job, canvas, process); }, err,
        progress && !request.outDir.isEmpty());
    return failed.empty() ? kRenderDone : kRenderFailed;
}

}  // namespace

bool PrepareRender(int argc, const char* const* argv)
{
    if (!NamesRender(argc, argv)) return false;
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kHeapGrowthStep);
#endif
    DrawOffscreenWithoutADisplay();
    return true;
}

void DrawOffscreenWithoutADisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

int RunRender(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale)
{
    return RunRequestedRender(options, err, locale, nullptr, false);
}

void RunRenderProcess(int argc, char** argv, const QStringList& arguments, FontConfigWarmUp& fonts)
{
    const CommandLineOptions options = ParseCommandLine(arguments);
    // The font configuration and a long data file are made ready while the application object is
    // built, not one after the other and after it.
    RenderProcess process{fonts, {}};
    if (options.render && QFileInfo(options.render->input).size() > kReadAheadBytes)
        process.contents = std::async(std::launch::async, ReadDataFile, options.render->input);
    QApplication app(argc, argv);
    fonts.applicationStarted();
    QTextStream err(stderr);
    SystemLocaleSource locale;
    EndProcess(err, RunRequestedRender(options, err, locale, &process, ErrorStreamIsTerminal()));
}

}  // namespace tarvelo
