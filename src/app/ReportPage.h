#pragma once

#include <QFont>
#include <QString>

namespace tarvelo {

class Chart;
struct ReportContents;

// The report as one A4 page in portrait: title and header, the chart as it stands with its alarm
// lines, the figures, the time above each alarm value, the alarm events, the remarks and the note.
// Texts in font's face. An earlier file at path stays unless the whole page was written.
bool WriteReportPdf(const ReportContents& contents, const QFont& font, Chart& chart, const QString& path);

}  // namespace tarvelo
