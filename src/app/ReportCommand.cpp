#include "app/ReportCommand.h"

#include "app/ReportWriter.h"
#include "common/ApplicationState.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

FileDialogRequest ReportRequest(const ApplicationState& state, const QString& startFolder)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialFolder = startFolder.isEmpty() ? state.DefaultFolder : startFolder;
    request.filter = ResString(state, kStrPdfDocumentFilter) + QLatin1String(" (*.pdf)|*.pdf|") +
                     ResString(state, kStrReportHtmlFilter) + QLatin1String(" (*.html)|*.html|") +
                     ResString(state, kStrReportJsonFilter) + QLatin1String(" (*.json)|*.json|");
    request.selectedFilter = 1;
    request.title = ResString(state, kStrReportDialogTitle);
    return request;
}

void Tell(const ApplicationState& state, Platform& platform, int id)
{
    ShowMessage(platform.messages, ResString(state, id), MsgButtons::Ok, MsgIcon::Exclamation, MessageBoxTitle(state));
}

}  // namespace

std::optional<QString> ReportCommand(ApplicationState& state, Platform& platform, Chart& chart,
                                     const ReportSource& source, const QString& startFolder)
{
    const std::optional<QString> path = ChooseFile(platform.fileDialogs, ReportRequest(state, startFolder));
    if (!path) return std::nullopt;
    const std::optional<ReportFormat> format = ReportFormatOfPath(*path);
    if (!format) {
        Tell(state, platform, kStrReportType);
        return std::nullopt;
    }
    const std::optional<ExposureReport> report = ReportOfTable(state, platform, source);
    if (!report) return std::nullopt;
    if (!WriteReportFile(state, *report, chart, *path, *format)) {
        Tell(state, platform, kStrReportNotWritten);
        return std::nullopt;
    }
    return path;
}

}  // namespace tarvelo
