#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

// The forms an exposure report is written in.
enum class ReportFormat { Pdf, Html, Json };

// The form a --format value names ("pdf", "html", "json", any case), and the one a file name's
// extension names (.htm as well).
std::optional<ReportFormat> ReportFormatNamed(const QString& name);
std::optional<ReportFormat> ReportFormatOfPath(const QString& path);
// The extension a report of that form is written with, without its dot.
QString ReportExtension(ReportFormat format);

}  // namespace tarvelo
