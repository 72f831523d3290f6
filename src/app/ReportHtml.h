#pragma once

#include <QByteArray>

namespace tarvelo {

class Chart;
struct ReportContents;

// The report as one HTML page (UTF-8) with the same texts as the PDF page and the chart as it stands
// as an SVG image inside it, so the page is one file that a browser shows and prints.
QByteArray ReportHtml(const ReportContents& contents, Chart& chart);

}  // namespace tarvelo
