#include "app/ChartExport.h"

#include "app/ApplicationState.h"
#include "app/CommandLine.h"
#include "files/RenderDataFile.h"
#include "i18n/StringTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

constexpr int kStringTitle = 101;
constexpr int kStringExportChart = 370;
constexpr int kStringPngImage = 371;
constexpr int kStringSvgImage = 372;
constexpr int kStringPdfDocument = 373;
constexpr int kStringNotWritten = 374;
constexpr int kStringWrongExtension = 375;

FileDialogRequest ExportRequest(const ApplicationState& state, const QString& startFolder)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialFolder = startFolder.isEmpty() ? state.DefaultFolder : startFolder;
    request.filter = ResString(state, kStringPngImage) + QLatin1String(" (*.png)|*.png|") +
                     ResString(state, kStringSvgImage) + QLatin1String(" (*.svg)|*.svg|") +
                     ResString(state, kStringPdfDocument) + QLatin1String(" (*.pdf)|*.pdf|");
    request.selectedFilter = 1;
    request.title = ResString(state, kStringExportChart).remove(QLatin1Char('&'));
    return request;
}

void Tell(const ApplicationState& state, Platform& platform, int id)
{
    ShowMessage(platform.messages, ResString(state, id), MsgButtons::Ok, MsgIcon::Exclamation,
                ResString(state, kStringTitle));
}

}  // namespace

std::optional<QString> ExportChart(const ApplicationState& state, Platform& platform, Chart& chart, const QSize& size,
                                   const QString& startFolder)
{
    const std::optional<QString> path = ChooseFile(platform.fileDialogs, ExportRequest(state, startFolder));
    if (!path) return std::nullopt;
    const std::optional<ImageFormat> format = ImageFormatOf(*path);
    if (!format) {
        Tell(state, platform, kStringWrongExtension);
        return std::nullopt;
    }
    if (!WriteChartImage(chart, *path, *format, size)) {
        Tell(state, platform, kStringNotWritten);
        return std::nullopt;
    }
    return path;
}

}  // namespace tarvelo
