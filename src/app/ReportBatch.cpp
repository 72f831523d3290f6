/*
 * Writes one report file for each data file named on a command line, with no window.
 * RunReportProcess builds the application object and passes the parsed options to RunReports,
 * which refuses a wrong request, reads the settings once and has RunFileBatch call ReportDataFile
 * for the jobs. Each job gets its own copy of those settings and its own chart, so what one file
 * loads does not reach the next. PrepareReport has to come before RunReportProcess, because Qt
 * picks its platform while the application object is built.
 */
#include "app/ReportBatch.h"

#include "app/RenderDataFile.h"
#include "app/ReportWriter.h"
#include "chart/Chart.h"
#include "common/ApplicationState.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SystemLocaleSource.h"
#include "session/BatchServices.h"
#include "views/ChartLayout.h"
#include "views/LiveView.h"
#include "widgets/LanguageFonts.h"

#include <QApplication>
#include <QFileInfo>

namespace tarvelo {
namespace {

const QString kProgramName = QStringLiteral("tarvelo");

}  // namespace

bool PrepareReport(int argc, const char* const* argv)
{
    if (!NamesReport(argc, argv)) return false;
    DrawOffscreenWithoutADisplay();
    return true;
}

int RunReportProcess(int argc, char** argv, const QStringList& arguments)
{
    // A mistake found in parsing is not told here: it stays in reportError until RunReports prints
    // it.
    const CommandLineOptions options = ParseCommandLine(arguments);
    QApplication app(argc, argv);
    QTextStream err(stderr);
    SystemLocaleSource locale;
    return RunReports(options, err, locale, ErrorStreamIsTerminal());
}

int RunReports(const CommandLineOptions& options, QTextStream& err, LocaleSource& locale, bool progress)
{
    const auto refuse = [&](const QString& error) {
        err << kProgramName << ": " << error << Qt::endl << "Try '" << kProgramName << " --help'." << Qt::endl;
        return kReportUsage;
    };
    if (!options.report)
        return refuse(options.reportError.isEmpty() ? QStringLiteral("--report was not given.") : options.reportError);
    const ReportRequest& request = *options.report;
    // Tested before the settings are read and a file is opened, so a wrong folder is one usage
    // error and not a failure for each input. An existing plain file is refused too.
    if (!QFileInfo(request.outDir).isDir())
        return refuse(QStringLiteral("--out-dir %1: no such folder.").arg(request.outDir));
    // The settings in force for every report of the batch: their alarm values judge each file.
    const std::optional<ApplicationState> settings = ReadBatchSettings(locale, err);
    if (!settings) return kReportFailed;
    SystemClock clock;
    RegisterFontSubstitutions();
    const std::vector<FailedFile> failed = RunFileBatch(
        JobsIntoFolder(request.inputs, request.outDir, ReportExtension(request.format)),
        [&](const FileJob& job) { return ReportDataFile(*settings, clock, locale, request, job); }, err, progress);
    return failed.empty() ? kReportDone : kReportFailed;
}

QStringList ReportDataFile(const ApplicationState& settings, Clock& clock, LocaleSource& locale,
                           const ReportRequest& request, const FileJob& job)
{
    CollectedMessages messages(job.input);
    NoFileDialogs fileDialogs;
    Platform platform{messages, fileDialogs, clock, locale};
    ApplicationState state = settings;
    // A chart of its own for each file, laid out as the window lays out its chart for an opened file.
    Chart chart;
    // Declared after the state and the chart it is built on, so it is destroyed before them.
    LiveView view(state, chart);
    ApplyChartLayout(state, chart, platform.clock);
    const auto made = ReportOfDataFile(state, platform, view, job.input, request.note);
    // A file that cannot be shown has had its message.
    if (!made) return messages.lines();
    if (!WriteReportFile(state, *made, chart, job.output, request.format)) {
        // The collector above was made with the data file's path; what failed here is the report,
        // so a second one is made with the output path.
        CollectedMessages unwritten(job.output);
        ShowMessage(unwritten, ResString(state, kStrReportNotWritten), MsgButtons::Ok, MsgIcon::Exclamation,
                    MessageBoxTitle(state));
        return unwritten.lines();
    }
    return {};
}

}  // namespace tarvelo
