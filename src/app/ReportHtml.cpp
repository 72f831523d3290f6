/*
 * Builds the report page as one string from top to bottom and encodes it at the end as UTF-8,
 * which the page's head declares. The texts of the contents go through Escaped on their way in,
 * table cells inside Table; only the fixed markup, the style sheet and the encoded chart are
 * joined as they are.
 */
#include "app/ReportHtml.h"

#include "measure/ReportContents.h"
#include "chart/Chart.h"

#include <QBuffer>

namespace tarvelo {
namespace {

// The same size as the PDF page's chart layout, so both reports show the chart in the same
// proportions. The style then scales the image to the width of the text.
const QSize kChartSize(900, 480);

// The class names label and remarks are written out again in Table and ReportHtml, so a change of
// name has to be made in both places.
const char* const kStyle =
    "body{font-family:sans-serif;font-size:10pt;max-width:46em;margin:2em auto}"
    "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #a0a0a0;padding:.2em .5em}"
    "th{background:#e8ecf4;text-align:left}td{text-align:right}td.label{text-align:left;font-weight:bold}"
    "dl{display:grid;grid-template-columns:max-content auto;gap:.1em 1em}dt{font-weight:bold}dd{margin:0}"
    "img{width:100%}.remarks{font-size:9pt}";

// The line breaks go in after the escaping; the other way round, their own angle brackets would be
// escaped and shown as text.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

// The row is tested before the column, so the top left cell is a heading and not a label. Three
// rows of four cells give four headings, then two rows of one label and three right-aligned
// values.
QString Table(const std::vector<QStringList>& rows)
{
    QString html = QStringLiteral("<table>\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        html += QLatin1String("<tr>");
        for (qsizetype k = 0; k < rows[r].size(); ++k) {
            const QString cell = Escaped(rows[r][k]);
            html += r == 0   ? QLatin1String("<th>") + cell + QLatin1String("</th>")
                    : k == 0 ? QLatin1String("<td class=\"label\">") + cell + QLatin1String("</td>")
                             : QLatin1String("<td>") + cell + QLatin1String("</td>");
        }
        html += QLatin1String("</tr>\n");
    }
    return html + QLatin1String("</table>\n");
}

QByteArray ChartSvg(Chart& chart)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!chart.writeSvg(buffer, kChartSize)) return {};
    return buffer.data();
}

}  // namespace

QByteArray ReportHtml(const ReportContents& contents, Chart& chart)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    html += Escaped(contents.title) + QLatin1String("</title>\n<style>") + QLatin1String(kStyle) +
            QLatin1String("</style>\n</head>\n<body>\n<h1>") + Escaped(contents.title) + QLatin1String("</h1>\n<dl>\n");
    for (const auto& row : contents.header)
        html += QLatin1String("<dt>") + Escaped(row.label) + QLatin1String("</dt><dd>") + Escaped(row.value) +
                QLatin1String("</dd>\n");
    // Base64 has no quotes or angle brackets, so the SVG's own cannot end the attribute, and
    // Latin-1 holds it without loss.
    html += QLatin1String("</dl>\n<img alt=\"\" src=\"data:image/svg+xml;base64,") +
            QString::fromLatin1(ChartSvg(chart).toBase64()) + QLatin1String("\">\n");
    html += Table(contents.figures);
    html += QLatin1String("<p>") + Escaped(contents.integrated) + QLatin1String("</p>\n");
    html += Table(contents.above);
    html += QLatin1String("<h2>") + Escaped(contents.eventsTitle) + QLatin1String("</h2>\n");
    // A text in noEvents takes the place of the table. Unlike the PDF page, this one has no foot
    // to keep clear, so the events are listed in full.
    html += contents.noEvents.isEmpty() ? Table(contents.events)
                                        : QLatin1String("<p>") + Escaped(contents.noEvents) + QLatin1String("</p>\n");
    html += QLatin1String("<p class=\"remarks\">") + Escaped(contents.remarks.join(u'\n')) + QLatin1String("</p>\n");
    if (!contents.note.isEmpty())
        html += QLatin1String("<h2>") + Escaped(contents.noteLabel) + QLatin1String("</h2>\n<p>") +
                Escaped(contents.note) + QLatin1String("</p>\n");
    html += QLatin1String("</body>\n</html>\n");
    return html.toUtf8();
}

}  // namespace tarvelo
