/*
 * Asks for a target file, derives the image format from the chosen path and has the chart written
 * there in the caller's size. Each stage that yields nothing ends the export with an empty result;
 * only a cancelled dialog does so without a message.
 */
#include "app/ChartExport.h"

#include "common/ApplicationState.h"
#include "session/CommandLine.h"
#include "app/RenderDataFile.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "files/SaveAsRequest.h"
#include "platform/FileDialog.h"
#include "platform/Platform.h"

namespace tarvelo {

std::optional<QString> ExportChart(const ApplicationState& state, Platform& platform, Chart& chart, const QSize& size,
                                   const QString& startFolder)
{
    const std::optional<QString> path = ChooseFile(
        platform.fileDialogs,
        SaveAsRequest(state, startFolder,
                      {{kStrPngImageFilter, "png"}, {kStrSvgImageFilter, "svg"}, {kStrPdfDocumentFilter, "pdf"}},
                      WindowTitleOfMenuItem(ResString(state, kStrMenuExportChart))));
    if (!path) return std::nullopt;
    // The path decides the format, not the filter picked in the dialog, so this must come before
    // anything is written.
    const std::optional<ImageFormat> format = ImageFormatOf(*path);
    if (!format) {
        ShowSaveAsProblem(state, platform, kStrChartImageType);
        return std::nullopt;
    }
    if (!WriteChartImage(chart, *path, *format, size)) {
        ShowSaveAsProblem(state, platform, kStrChartImageNotWritten);
        return std::nullopt;
    }
    return path;
}

}  // namespace tarvelo
