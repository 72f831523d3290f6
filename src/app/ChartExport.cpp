#include "app/ChartExport.h"

#include "common/ApplicationState.h"
#include "session/CommandLine.h"
#include "app/RenderDataFile.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

FileDialogRequest ExportRequest(const ApplicationState& state, const QString& startFolder)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialFolder = startFolder.isEmpty() ? state.DefaultFolder : startFolder;
    request.filter = ResString(state, kStrPngImageFilter) + QLatin1String(" (*.png)|*.png|") +
                     ResString(state, kStrSvgImageFilter) + QLatin1String(" (*.svg)|*.svg|") +
                     ResString(state, kStrPdfDocumentFilter) + QLatin1String(" (*.pdf)|*.pdf|");
    request.selectedFilter = 1;
    request.title = WindowTitleOfMenuItem(ResString(state, kStrMenuExportChart));
    return request;
}

void Tell(const ApplicationState& state, Platform& platform, int id)
{
    ShowMessage(platform.messages, ResString(state, id), MsgButtons::Ok, MsgIcon::Exclamation, MessageBoxTitle(state));
}

}  // namespace

std::optional<QString> ExportChart(const ApplicationState& state, Platform& platform, Chart& chart, const QSize& size,
                                   const QString& startFolder)
{
    const std::optional<QString> path = ChooseFile(platform.fileDialogs, ExportRequest(state, startFolder));
    if (!path) return std::nullopt;
    const std::optional<ImageFormat> format = ImageFormatOf(*path);
    if (!format) {
        Tell(state, platform, kStrChartImageType);
        return std::nullopt;
    }
    if (!WriteChartImage(chart, *path, *format, size)) {
        Tell(state, platform, kStrChartImageNotWritten);
        return std::nullopt;
    }
    return path;
}

}  // namespace tarvelo
