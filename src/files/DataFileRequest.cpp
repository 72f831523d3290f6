/*
 * Prepares what a file dialog needs for data files: folder and filters, and a start-time name for
 * live measurements.
 */
#include "files/DataFileRequest.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"

#include <QDateTime>

namespace tarvelo {
namespace {

// Begins mid-label: the translated text for all files is put in front.
const QLatin1String kFilters(" (*.*)|*.*|CSV FILE (*.csv)|*.CSV|");
// Counted from 1: the CSV pair is second.
constexpr int kCsvFilterIndex = 2;

}  // namespace

FileDialogRequest DataFileRequest(const ApplicationState& state, FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.mode = mode;
    request.initialFolder = state.DefaultFolder;
    request.filter = ResString(state, kStrAllFiles) + kFilters;
    request.selectedFilter = kCsvFilterIndex;
    return request;
}

QString LiveDataFileName(const QDateTime& startedAt)
{
    // Starts within the same minute get the same name.
    return QLatin1String("VT62-") + startedAt.toString(QStringLiteral("yyyyMMdd-HHmm")) + QLatin1String(".csv");
}

}  // namespace tarvelo
