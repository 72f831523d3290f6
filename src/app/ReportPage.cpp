#include "app/ReportPage.h"

#include "measure/ReportContents.h"
#include "chart/Chart.h"
#include "platform/SaveFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tarvelo {
namespace {

// The page is laid out at the chart's own output resolution, so the chart's texts keep their size.
constexpr int kDpi = 96;
constexpr double kMarginMm = 15;
// The chart is laid out at this size and scaled into the width of the page.
const QSize kChartLayout(900, 480);
constexpr double kTitlePoints = 15;
constexpr double kTextPoints = 8;
constexpr double kSmallPoints = 7;
constexpr double kCellPadding = 4;
const QColor kRuleColour(160, 160, 160);
const QColor kHeadingFill(232, 236, 244);

constexpr int kParagraphFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
constexpr double kGap = 6;
constexpr double kNoteGap = 4;

// Draws down the page from the top of its printable area.
class PageCursor {
public:
    PageCursor(QPainter& painter, const QRectF& area, const QFont& font)
        : m_painter(painter), m_area(area), m_y(area.top()), m_font(font)
    {
    }

    QFont font(double points, bool bold = false) const
    {
        QFont f(m_font);
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    double bottom() const { return m_area.bottom(); }
    double left() const { return m_area.left(); }
    double width() const { return m_area.width(); }
    double y() const { return m_y; }
    void skip(double height) { m_y += height; }

    // A paragraph across the page, wrapped; what does not fit above the foot of the page is cut off.
    void paragraph(const QString& text, double points, bool bold = false)
    {
        m_painter.setFont(font(points, bold));
        const QRectF box(left(), m_y, width(), bottom() - m_y);
        QRectF used;
        m_painter.drawText(box, kParagraphFlags, text, &used);
        m_y += used.height();
    }

    // The height that paragraph would take.
    double paragraphHeight(const QString& text, double points, bool bold = false) const
    {
        const QFontMetricsF metrics(font(points, bold), m_painter.device());
        return metrics.boundingRect(QRectF(0, 0, width(), bottom()), kParagraphFlags, text).height();
    }

    // Goes down to y, if the page has not got that far yet.
    void skipTo(double y) { m_y = std::max(m_y, y); }

    // Label and value rows, the labels in a column as wide as the longest.
    void labelled(const std::vector<ReportContents::Row>& rows, double points)
    {
        const QFont bold = font(points, true);
        const QFont plain = font(points);
        const QFontMetricsF labels(bold, m_painter.device());
        double labelWidth = 0;
        for (const auto& row : rows) labelWidth = std::max(labelWidth, labels.horizontalAdvance(row.label));
        labelWidth += 2 * kCellPadding;
        for (const auto& row : rows) {
            m_painter.setFont(bold);
            QRectF used;
            m_painter.drawText(QRectF(left(), m_y, labelWidth, bottom() - m_y), Qt::AlignLeft | Qt::AlignTop, row.label,
                               &used);
            m_painter.setFont(plain);
            QRectF value;
            m_painter.drawText(QRectF(left() + labelWidth, m_y, width() - labelWidth, bottom() - m_y),
                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.value, &value);
            m_y += std::max(used.height(), value.height()) + 1;
        }
    }

    // A table of rows of cells, the first row the headings; the first column as wide as its texts,
    // the others share the rest. Rows that do not fit above limit are left out; the number drawn
    // is returned.
    std::size_t table(const std::vector<QStringList>& rows, double points, double limit)
    {
        if (rows.empty()) return 0;
        const QFont bold = font(points, true);
        const QFont plain = font(points);
        const QFontMetricsF metrics(bold, m_painter.device());
        const double rowHeight = metrics.height() + 2 * kCellPadding;
        double first = 0;
        for (const QStringList& row : rows)
            if (!row.isEmpty()) first = std::max(first, metrics.horizontalAdvance(row.front()));
        first += 2 * kCellPadding;
        const auto columns = static_cast<double>(rows.front().size());
        const double other = columns > 1 ? (width() - first) / (columns - 1) : 0;
        std::size_t drawn = 0;
        m_painter.setPen(kRuleColour);
        for (const QStringList& row : rows) {
            if (m_y + rowHeight > limit) break;
            if (drawn == 0) m_painter.fillRect(QRectF(left(), m_y, width(), rowHeight), kHeadingFill);
            double x = left();
            for (qsizetype k = 0; k < row.size(); ++k) {
                const double w = k == 0 ? first : other;
                const QRectF cell(x, m_y, w, rowHeight);
                m_painter.setPen(kRuleColour);
                m_painter.drawRect(cell);
                m_painter.setPen(Qt::black);
                m_painter.setFont(drawn == 0 || k == 0 ? bold : plain);
                m_painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0),
                                   Qt::AlignVCenter | (k == 0 ? Qt::AlignLeft : Qt::AlignRight), row[k]);
                x += w;
            }
            m_y += rowHeight;
            ++drawn;
        }
        m_painter.setPen(Qt::black);
        return drawn;
    }

    // Keeps the room of the chart, which is drawn once the page around it is.
    QRectF chartRoom()
    {
        const QRectF room(left(), m_y, width(), width() * kChartLayout.height() / kChartLayout.width());
        m_y += room.height();
        return room;
    }

private:
    QPainter& m_painter;
    QRectF m_area;
    double m_y;
    QFont m_font;
};

// The remarks and the note stand at the foot of the page, under the events however many there are.
double FootHeight(const ReportContents& contents, const PageCursor& page)
{
    double height = page.paragraphHeight(contents.remarks.join(u'\n'), kSmallPoints);
    if (!contents.note.isEmpty())
        height += kNoteGap + page.paragraphHeight(contents.noteLabel, kSmallPoints, true) +
                  page.paragraphHeight(contents.note, kSmallPoints);
    return height;
}

QRectF DrawPage(QPainter& painter, const ReportContents& contents, const QFont& font, const QRectF& area)
{
    PageCursor page(painter, area, font);
    painter.setPen(Qt::black);
    page.paragraph(contents.title, kTitlePoints, true);
    page.skip(kGap);
    page.labelled(contents.header, kTextPoints);
    page.skip(kGap);
    const QRectF chart = page.chartRoom();
    page.skip(8);
    page.table(contents.figures, kTextPoints, page.bottom());
    page.skip(3);
    page.paragraph(contents.integrated, kTextPoints);
    page.skip(kGap);
    page.table(contents.above, kTextPoints, page.bottom());
    page.skip(8);
    page.paragraph(contents.eventsTitle, kTextPoints, true);
    page.skip(2);
    const double footTop = page.bottom() - FootHeight(contents, page);
    if (!contents.noEvents.isEmpty()) {
        page.paragraph(contents.noEvents, kTextPoints);
    } else {
        // A long measurement can ring more often than a page holds: the first events are listed, and
        // how many more there were, in the line kept for it above the foot.
        const QString more = QStringLiteral("... (+%1)");
        const double moreHeight = page.paragraphHeight(more, kSmallPoints);
        const std::size_t drawn = page.table(contents.events, kSmallPoints, footTop - kGap - moreHeight);
        if (drawn < contents.events.size()) page.paragraph(more.arg(contents.events.size() - drawn), kSmallPoints);
    }
    page.skip(kGap);
    page.skipTo(footTop);
    page.paragraph(contents.remarks.join(u'\n'), kSmallPoints);
    if (!contents.note.isEmpty()) {
        page.skip(kNoteGap);
        page.paragraph(contents.noteLabel, kSmallPoints, true);
        page.paragraph(contents.note, kSmallPoints);
    }
    return chart;
}

}  // namespace

bool WriteReportPdf(const ReportContents& contents, const QFont& font, Chart& chart, const QString& path)
{
    return SaveDerivedFile(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setResolution(kDpi);
        writer.setTitle(contents.title);
        writer.setCreator(QStringLiteral("Tarvelo"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        const QRectF area(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        return chart.paintPage(writer, kChartLayout,
                               [&](QPainter& painter) { return DrawPage(painter, contents, font, area); });
    });
}

}  // namespace tarvelo
