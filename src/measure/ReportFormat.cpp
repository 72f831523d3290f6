/*
 * Translates between report formats and their names through one table, which serves the names a
 * user types and the extensions of files alike.
 */
#include "measure/ReportFormat.h"

#include <QFileInfo>

#include <array>

namespace tarvelo {
namespace {

struct FormatName {
    ReportFormat format;
    const char* name;  // also the extension
};
// A format without an entry here is not found by name, and ReportExtension gives an empty string
// for it.
constexpr std::array<FormatName, 3> kFormats{
    {{ReportFormat::Pdf, "pdf"}, {ReportFormat::Html, "html"}, {ReportFormat::Json, "json"}}};

}  // namespace

std::optional<ReportFormat> ReportFormatNamed(const QString& name)
{
    for (const FormatName& f : kFormats)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return f.format;
    return std::nullopt;
}

std::optional<ReportFormat> ReportFormatOfPath(const QString& path)
{
    // Only the part after the last dot counts: "day.1.HTM" gives "HTM". A path without an
    // extension gives an empty suffix, which matches no name and ends as nullopt.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0) return ReportFormat::Html;
    return ReportFormatNamed(suffix);
}

QString ReportExtension(ReportFormat format)
{
    for (const FormatName& f : kFormats)
        if (f.format == format) return QLatin1String(f.name);
    return {};
}

}  // namespace tarvelo
