#include "app/RenderDataFile.h"

#include "platform/AppPath.h"
#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "files/SettingsFile.h"
#include "views/LoadedDataView.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/Locale.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "chart/Chart.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "chart/FontConfigWarmUp.h"
#include "platform/MessageBox.h"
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

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelo {
namespace {

const QString kProgramName = QStringLiteral("tarvelo");
// Charts are lines on flat colour, which the default JPEG quality smears.
constexpr int kJpegQuality = 90;

// What would have been a message box, as one line on the error stream, naming the file it is about.
class StreamMessages final : public MessageService {
public:
    StreamMessages(QTextStream& err, QString subject) : m_err(err), m_subject(std::move(subject)) {}

    MsgAnswer answer(const MessageRequest& request) override
    {
        ++m_shown;
        QString text = request.text;
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_err << kProgramName << ": " << m_subject << ": " << text << Qt::endl;
        return MsgAnswer::Ok;
    }

    int shown() const { return m_shown; }

private:
    QTextStream& m_err;
    QString m_subject;
    int m_shown = 0;
};

// Nothing in a render asks for a file.
class NoFileDialogs final : public FileDialogService {
public:
    std::optional<QString> choose(const FileDialogRequest&) override { return std::nullopt; }
};

// What start-up reads before the main window loads, without the questions a window would ask: with
// no language file yet, the system's language stands, which is also what answering the first-start
// question with the preselected choice gives.
void ReadStartupSettings(ApplicationState& state, Platform& platform)
{
    state.AppPath = ResolveAppPath();
    state.SystemLanguageName = platform.locale.languageName();
    LoadDateFormat(state, platform.locale, platform.clock);
    if (QFileInfo::exists(LanguageFilePath(state)))
        ReadLanguageChoice(state);
    else
        state.LanguageNumber = 0;
    ChooseLanguageOffset(state);
    LoadSettings(state, platform);
}

// Each write is checked as it is made; a failed one leaves an earlier image of that name as it was.
bool WriteRaster(const QImage& image, const QString& path, const char* format, int quality)
{
    return !image.isNull() &&
           SaveDerivedFile(path, [&](QIODevice& device) { return image.save(&device, format, quality); });
}

bool WritePngFile(const QImage& image, const QString& path)
{
    return SaveDerivedFile(path, [&](QIODevice& device) { return WritePng(image, device); });
}

bool WriteVector(Chart& chart, const QString& path, const QSize& size)
{
    return SaveDerivedFile(path, [&](QIODevice& device) { return chart.writeSvg(device, size); });
}

bool IsRaster(ImageFormat format)
{
    return format == ImageFormat::Png || format == ImageFormat::Jpeg;
}

}  // namespace

bool WriteChartImage(Chart& chart, const QString& path, ImageFormat format, const QSize& size)
{
    if (IsRaster(format)) {
        const QImage image = chart.renderImage(size);
        return format == ImageFormat::Png ? WritePngFile(image, path) : WriteRaster(image, path, "JPG", kJpegQuality);
    }
    return format == ImageFormat::Svg ? WriteVector(chart, path, size) : chart.savePdf(path, size);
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
// draws. A file that cannot be loaded, or that the view refuses, gives no image at all: a chart of
// half a file would pass for the whole measurement in a report.
int RenderDataFile(ApplicationState& state, Platform& platform, StreamMessages& messages, const RenderRequest& request,
                   QTextStream& err, RenderProcess* process)
{
    // Nothing before the drawing draws a text, so in a render process all of it runs while the fonts
    // are still being read. The chart's layout needs the settings and not the samples: it is built
    // while a long file's thread is still reading them.
    RegisterFontSubstitutions();
    Chart chart;
    // The chart is never on screen: its drawing stays held until the image is drawn, so the points
    // are laid out and drawn once, at the image's size. The table is not built at all.
    chart.beginUpdate();
    LiveView view(state, chart);
    ApplyChartLayout(state, chart, platform.clock);
    const bool loaded = process && process->contents.valid() ? TakeDataFile(state, platform, process->contents.get())
                                                             : LoadDataFile(state, platform, request.input);
    if (!loaded) return kRenderFailed;
    const auto timeline = CheckLoadedData(state, platform, state.LoadedDataDate);
    if (!timeline || messages.shown() != 0) return kRenderFailed;
    // Past the checks the times are in the time line, and once the chart holds its points the table is
    // needed no more: letting each go keeps the peak memory of a long file down. Only the series the
    // image shows get their points.
    std::vector<TimeText>().swap(state.Table.TimeData);
    DrawLoadedChart(state, view, *timeline, FilledSeries::ShownOnly);
    state.Table = MeasurementTable();
    if (process) process->fonts.wait();
    if (!WriteChartImage(chart, request.output, request.format, request.size)) {
        err << kProgramName << ": " << request.output << ": the image cannot be written." << Qt::endl;
        return kRenderFailed;
    }
    if (process) EndProcess(err, kRenderDone);
    return kRenderDone;
}

int RunRequestedRender(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale,
                       RenderProcess* process)
{
    if (!options.render) {
        err << kProgramName << ": "
            << (options.renderError.isEmpty() ? QStringLiteral("--render was not given.") : options.renderError)
            << Qt::endl
            << "Try '" << kProgramName << " --help'." << Qt::endl;
        return kRenderUsage;
    }
    const RenderRequest& request = *options.render;
    StreamMessages messages(err, request.input);
    NoFileDialogs fileDialogs;
    SystemClock clock;
    Platform platform{messages, fileDialogs, clock, locale};
    ApplicationState state;
    ReadStartupSettings(state, platform);
    return RenderDataFile(state, platform, messages, request, err, process);
}

}  // namespace

bool PrepareRender(int argc, const char* const* argv)
{
    if (!NamesRender(argc, argv)) return false;
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kHeapGrowthStep);
#endif
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return true;
}

int RunRender(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale)
{
    return RunRequestedRender(options, err, locale, nullptr);
}

void RunRenderProcess(int argc, char** argv, const QStringList& arguments, FontConfigWarmUp& fonts)
{
    const CommandLineOptions options = ParseCommandLine(arguments);
    // The font configuration, a long data file and the image's memory are made ready while the
    // application object is built, not one after the other and after it.
    RenderProcess process{fonts, {}};
    if (options.render && QFileInfo(options.render->input).size() > kReadAheadBytes)
        process.contents = std::async(std::launch::async, ReadDataFile, options.render->input);
    QApplication app(argc, argv);
    fonts.applicationStarted();
    QTextStream err(stderr);
    SystemLocaleSource locale;
    EndProcess(err, RunRequestedRender(options, err, locale, &process));
}

}  // namespace tarvelo
