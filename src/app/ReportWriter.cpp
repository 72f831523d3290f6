/*
 * Gathers the measurement table, its checked timeline and the facts of a ReportSource into an
 * ExposureReport, and writes such a report as JSON, HTML or PDF. One way in takes the source from
 * the caller; the other loads a data file and fills the source from what state then holds. Both
 * build the report only after CheckLoadedData has given a timeline.
 */
#include "app/ReportWriter.h"

#include "measure/ReportContents.h"
#include "app/ReportHtml.h"
#include "measure/ReportJson.h"
#include "app/ReportPage.h"
#include "common/ApplicationState.h"
#include "common/Version.h"
#include "files/DataSaveLoad.h"
#include "files/LoadedTimeline.h"
#include "files/SettingsFile.h"
#include "widgets/LanguageFonts.h"
#include "views/LoadedDataView.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SaveFile.h"

#include <QFileInfo>

namespace tarvelo {
namespace {

QString ProgramVersion()
{
    const VersionNumbers v = ApplicationVersion();
    return QStringLiteral("Tarvelo %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

ExposureReport ReportOf(const ApplicationState& state, const Platform& platform, const ReportSource& source,
                        const LoadedTimeline& timeline)
{
    ExposureReport report = MakeExposureReport(state.Table, source.hasAverages, timeline, AlarmLimitsOf(state));
    report.fileName = source.fileName;
    report.dateText = source.dateText;
    report.kFactor = source.kFactor;
    report.limitsSource = SettingsPath(state);
    report.note = source.note;
    report.version = ProgramVersion();
    report.made = platform.clock.now();
    report.clock = source.clock;
    return report;
}

bool SaveBytes(const QString& path, const QByteArray& bytes)
{
    // A short write, or the -1 of a failed one, differs from the size, so either counts as a
    // failure.
    return SaveDerivedFile(path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

}  // namespace

std::optional<ExposureReport> ReportOfTable(ApplicationState& state, Platform& platform, const ReportSource& source)
{
    const auto timeline = CheckLoadedData(state, platform, source.dateText);
    if (!timeline) return std::nullopt;
    return ReportOf(state, platform, source, *timeline);
}

std::optional<ExposureReport> ReportOfDataFile(ApplicationState& state, Platform& platform, LiveView& view,
                                               const QString& path, const QString& note)
{
    // The load comes first because the date, the K factor line and the columns below are read from
    // state.
    if (!LoadDataFile(state, platform, path)) return std::nullopt;
    ReportSource source;
    source.fileName = QFileInfo(path).fileName();
    source.dateText = state.LoadedDataDate;
    source.kFactor = KFactorOfLine(state.LoadedKFactorLine);
    source.hasAverages = DataFileHolds(state.LoadedDataColumns, &MeasurementTable::MassTWAData);
    source.note = note;
    const auto timeline = CheckLoadedData(state, platform, source.dateText);
    if (!timeline) return std::nullopt;
    // Reached only with a timeline: a file that fails the check has been loaded by now but is not
    // drawn here.
    DrawLoadedChart(state, view, *timeline, FilledSeries::Every);
    return ReportOf(state, platform, source, *timeline);
}

bool WriteReportFile(const ApplicationState& state, const ExposureReport& report, Chart& chart, const QString& path,
                     ReportFormat format)
{
    // JSON comes straight from the report; the other forms share the contents made next.
    if (format == ReportFormat::Json) return SaveBytes(path, ReportJson(report));
    const ReportContents contents = MakeReportContents(state, report);
    if (format == ReportFormat::Html) return SaveBytes(path, ReportHtml(contents, chart));
    // Every format but Json and Html ends here.
    return WriteReportPdf(contents, LanguageFont(state, QFont()), chart, path);
}

}  // namespace tarvelo
