/*
 * Takes the user from a file dialog to a written report. The name and its extension are settled
 * before the report is made, so a cancelled dialog or an unknown type ends the command early.
 */
#include "app/ReportCommand.h"

#include "app/ReportWriter.h"
#include "common/ApplicationState.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "files/SaveAsRequest.h"
#include "platform/FileDialog.h"
#include "platform/Platform.h"

namespace tarvelo {

std::optional<QString> ReportCommand(ApplicationState& state, Platform& platform, Chart& chart,
                                     const ReportSource& source, const QString& startFolder)
{
    const std::optional<QString> path = ChooseFile(
        platform.fileDialogs,
        SaveAsRequest(state, startFolder,
                      {{kStrPdfDocumentFilter, "pdf"}, {kStrReportHtmlFilter, "html"}, {kStrReportJsonFilter, "json"}},
                      ResString(state, kStrReportDialogTitle)));
    if (!path) return std::nullopt;
    // The path alone decides the format: the filter picked in the dialog is not passed on here.
    const std::optional<ReportFormat> format = ReportFormatOfPath(*path);
    if (!format) {
        ShowSaveAsProblem(state, platform, kStrReportType);
        return std::nullopt;
    }
    const std::optional<ExposureReport> report = ReportOfTable(state, platform, source);
    // No message is added: ReportOfTable was given the platform to show its own.
    if (!report) return std::nullopt;
    if (!WriteReportFile(state, *report, chart, *path, *format)) {
        ShowSaveAsProblem(state, platform, kStrReportNotWritten);
        return std::nullopt;
    }
    return path;
}

}  // namespace tarvelo
