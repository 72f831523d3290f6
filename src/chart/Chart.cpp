#include "chart/Chart.h"

#include "chart/BarSeries.h"
#include "chart/ChartOverlay.h"
#include "chart/TimeAxisTicker.h"
#include "platform/SaveFile.h"
#include "chart/ValueAxisTicker.h"

#include <qcustomplot.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include <QFontMetrics>
#include <QPdfWriter>
#include <QPageLayout>
#include <QPrinter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tarvelo {
namespace {

// Appearance fixed by the program.
const QColor kPanelColour(2, 234, 253);
const QColor kLegendColour(128, 128, 255);
// The instrument's deep shades, chosen for the cyan panel, would sink into a dark one; at this
// lightness every hue keeps 3 : 1 against the dark greys desktops use for their base.
constexpr int kDarkPanelLightness = 190;
// Time labels keep at least this gap between them.
constexpr int kTimeLabelGap = 16;
// The legend's items sit side by side, as many to a row as the chart's width has room for.
constexpr int kLegendMargin = 6;
// Below this width the legend's rows would take a large part of a short chart: its items shrink
// to a small sample of the line and tight spacing, so more fit on a row and the rows are lower.
constexpr int kCompactLegendWidth = 720;
struct LegendSpacing {
    QSize icon;
    int iconTextPadding;
    int columnSpacing;
    QMargins margins;
};
constexpr LegendSpacing kFullLegend{QSize(32, 18), 7, 8, QMargins(7, 5, 7, 4)};
constexpr LegendSpacing kCompactLegend{QSize(16, 9), 3, 4, QMargins(3, 1, 3, 1)};

// The most legend items a row has room for, laid out in columns as wide as their widest item, one
// item to a row at least: a long title shares a row with short ones where it fits.
int LegendItemsPerRow(const std::vector<int>& widths, int room, int spacing)
{
    for (int perRow = static_cast<int>(widths.size()); perRow > 1; --perRow) {
        std::vector<int> columns(static_cast<std::size_t>(perRow), 0);
        for (std::size_t i = 0; i < widths.size(); ++i)
            columns[i % columns.size()] = std::max(columns[i % columns.size()], widths[i]);
        if (std::accumulate(columns.begin(), columns.end(), 0) + (perRow - 1) * spacing <= room) return perRow;
    }
    return 1;
}
constexpr QSize kMinimumPlotSize(240, 160);
constexpr int kLeftAxisLineWidth = 3;
constexpr int kBevelWidth = 3;
constexpr double kBarWidthFraction = 0.06;
// The chart is laid out in pixels of a 96-dpi screen; the PDF page has as many points as the image
// has pixels, so the texts keep their size next to the lines, as in a PNG of the same size.
constexpr int kPdfLayoutDpi = 96;
constexpr int kWheelNotch = 120;
const QSize kDefaultOutputSize(1000, 600);
const QString kOverlayLayer = QStringLiteral("afterDraw");

}  // namespace

const std::array<SeriesStyle, Chart::kSeriesCount>& Chart::Styles()
{
    // Red, green, blue, yellow and fuchsia, each in the shade that keeps 3 : 1 contrast (WCAG AA for
    // lines) against the panel they are drawn on and the legend that names them: the pure colours
    // fade into cyan and the legend's blue.
    static const std::array<SeriesStyle, kSeriesCount> styles{{
        {SeriesKind::FastLine, QColor(139, 0, 0), 2},    // relative concentration
        {SeriesKind::FastLine, QColor(0, 78, 0), 2},     // mass concentration (C)
        {SeriesKind::FastLine, QColor(0, 0, 200), 1},    // TWA
        {SeriesKind::FastLine, QColor(82, 65, 0), 1},    // STEL
        {SeriesKind::Bar, QColor(82, 65, 0), 1},         // relative concentration integrated
        {SeriesKind::FastLine, QColor(120, 0, 120), 1},  // mass concentration integrated
    }};
    return styles;
}

QColor Chart::PanelColour()
{
    return kPanelColour;
}

QColor Chart::LegendColour()
{
    return kLegendColour;
}

QColor Chart::DarkPanelShade(const QColor& colour)
{
    const QColor hsl = colour.toHsl();
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), kDarkPanelLightness);
}

ChartCanvas::ChartCanvas(QPainter& painter, const QCPAxis& bottom, const QCPAxis& left)
    : m_painter(painter), m_bottom(bottom), m_left(left)
{
}

QPointF ChartCanvas::toScreen(double x, double y) const
{
    return {m_bottom.coordToPixel(x), m_left.coordToPixel(y)};
}

double ChartCanvas::bottomMinimum() const
{
    return m_bottom.range().lower;
}

double ChartCanvas::bottomMaximum() const
{
    return m_bottom.range().upper;
}

double ChartCanvas::leftMaximum() const
{
    return m_left.range().upper;
}

QRect ChartCanvas::plotArea() const
{
    return m_left.axisRect()->rect();
}

QFont ChartCanvas::labelFont() const
{
    return m_left.tickLabelFont();
}

Chart::Chart(QWidget* parent)
    : QFrame(parent),
      m_plot(new QCustomPlot(this)),
      m_header(new QCPTextElement(m_plot)),
      m_overlay(nullptr),
      m_timeTicker(new TimeAxisTicker),
      m_valueTicker(new ValueAxisTicker)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBevelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBevelWidth, kBevelWidth, kBevelWidth, kBevelWidth);
    layout->addWidget(m_plot);
    // The plot's own smallest size is that of its legend on one row; the legend wraps instead.
    m_plot->setMinimumSize(kMinimumPlotSize);

    // Fast lines as the instrument's users know them: drawn without smoothing, which keeps a
    // redraw of tens of thousands of points quick.
    m_plot->setNotAntialiasedElements(QCP::aePlottables);
    m_plot->setPlottingHint(QCP::phFastPolylines);
    m_plot->axisRect()->setBackground(Qt::NoBrush);
    m_plot->xAxis->setTicker(m_timeTicker);
    m_plot->yAxis->setTicker(m_valueTicker);
    m_plot->yAxis->setBasePen(QPen(Qt::red, kLeftAxisLineWidth));
    m_plot->xAxis2->setVisible(false);
    m_plot->yAxis2->setVisible(false);

    // Header, then the legend, then the plotting area. The legend takes only the width of its items,
    // on as many rows as the chart's width needs, so it never narrows the plot nor leaves the chart.
    m_plot->plotLayout()->insertRow(0);
    m_plot->plotLayout()->addElement(0, 0, m_header);
    m_plot->plotLayout()->insertRow(1);
    auto* legendRow = new QCPLayoutGrid;
    m_plot->plotLayout()->addElement(1, 0, legendRow);
    m_plot->plotLayout()->setRowStretchFactor(0, 0.001);
    m_plot->plotLayout()->setRowStretchFactor(1, 0.001);
    m_plot->axisRect()->insetLayout()->take(m_plot->legend);
    legendRow->addElement(0, 0, new QCPLayoutElement(m_plot));
    legendRow->addElement(0, 1, m_plot->legend);
    legendRow->addElement(0, 2, new QCPLayoutElement(m_plot));
    legendRow->setColumnStretchFactor(1, 0.001);
    legendRow->setMargins(QMargins(kLegendMargin, 0, kLegendMargin, kLegendMargin));
    m_plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    m_plot->legend->setVisible(true);
    for (int k = 0; k < kSeriesCount; ++k) {
        const SeriesStyle& style = Styles()[static_cast<std::size_t>(k)];
        Series& series = m_series[static_cast<std::size_t>(k)];
        if (style.kind == SeriesKind::Bar) {
            auto* bars = new BarSeries(m_plot->xAxis, m_plot->yAxis);
            bars->setWidthFraction(kBarWidthFraction);
            series.plottable = bars;
            series.data = bars->data().data();
        } else {
            // Named as addGraph() names a graph.
            auto* graph = new QCPGraph(m_plot->xAxis, m_plot->yAxis);
            graph->setName(QStringLiteral("Graph %1").arg(m_plot->graphCount()));
            graph->setLineStyle(QCPGraph::lsLine);
            graph->setScatterStyle(QCPScatterStyle::ssNone);
            graph->setAdaptiveSampling(true);
            series.plottable = graph;
            series.data = graph->data().data();
        }
        series.plottable->setSelectable(QCP::stNone);
    }
    followPalette();  // gives the series their pens too
    rebuildLegend();

    m_plot->addLayer(kOverlayLayer, m_plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_overlay = new ChartOverlay(m_plot, m_plot->axisRect());
    m_overlay->setLayer(kOverlayLayer);

    m_plot->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DashLine));
    connect(m_plot->selectionRect(), &QCPSelectionRect::started, this, [this] {
        if (!m_rangesBeforeZoom)
            m_rangesBeforeZoom = Ranges{bottomMinimum(), bottomMaximum(), leftMinimum(), leftMaximum()};
    });
    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (m_quietChanges == 0) emit viewChanged();
    });
    connect(m_plot, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) { turnWheel(*event); });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this] { showWholeTimeRange(); });
    // A click on the chart gives it the keyboard, for Escape; Tab reaches it too.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_plot, &QCustomPlot::beforeReplot, this, [this] { fitToWidth(m_plot->viewport().width()); });
    connect(m_plot, &QCustomPlot::afterReplot, this, [this] {
        ++m_redraws;
        m_laidOutViewport = m_plot->viewport().width();
        m_laidOutAxis = m_plot->axisRect()->width();
        // A guess of the axis width that missed (the left axis's labels grew) is put right at once.
        if (m_fittedWidth != m_laidOutAxis) m_redrawTimer.start();
    });
    // Changes made one after another are drawn together, and not again after a redraw in between.
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(0);
    connect(&m_redrawTimer, &QTimer::timeout, this, &Chart::redraw);
    m_plot->axisRect()->setRangeDragAxes(m_plot->xAxis, nullptr);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    updateInteractions();
}

Chart::~Chart() = default;

template <typename Change>
void Chart::changeRangesQuietly(Change change)
{
    ++m_quietChanges;
    change();
    --m_quietChanges;
    requestRedraw();
}

void Chart::clearSeries(int k)
{
    m_series.at(static_cast<std::size_t>(k)).data->clear();
    requestRedraw();
}

void Chart::addPoint(int k, double x, double y)
{
    m_series.at(static_cast<std::size_t>(k)).data->add(QCPGraphData(x, y));
    requestRedraw();
}

void Chart::addPoints(int k, std::span<const double> x, std::span<const double> y)
{
    auto* data = m_series.at(static_cast<std::size_t>(k)).data;
    const std::size_t n = std::min(x.size(), y.size());
    const auto xEnd = x.begin() + static_cast<std::ptrdiff_t>(n);
    if (std::is_sorted(x.begin(), xEnd) && (n == 0 || data->isEmpty() || x.front() >= (data->constEnd() - 1)->key)) {
        QList<QCPGraphData> points;
        points.reserve(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i) points.append(QCPGraphData(x[i], y[i]));
        // An empty series takes the list itself rather than a copy of it: a long file is not held twice.
        if (data->isEmpty())
            data->set(points, true);
        else
            data->add(points, true);
    } else {
        for (std::size_t i = 0; i < n; ++i) data->add(QCPGraphData(x[i], y[i]));
    }
    requestRedraw();
}

void Chart::removeFirstPoint(int k)
{
    auto* data = m_series.at(static_cast<std::size_t>(k)).data;
    if (data->isEmpty()) return;
    data->remove(data->constBegin()->sortKey());
    requestRedraw();
}

int Chart::pointCount(int k) const
{
    return m_series.at(static_cast<std::size_t>(k)).data->size();
}

QPointF Chart::point(int k, int index) const
{
    const auto it = m_series.at(static_cast<std::size_t>(k)).data->at(index);
    return {it->key, it->value};
}

void Chart::setSeriesActive(int k, bool active)
{
    Series& series = m_series.at(static_cast<std::size_t>(k));
    series.active = active;
    series.plottable->setVisible(active);
    rebuildLegend();
    requestRedraw();
}

bool Chart::seriesActive(int k) const
{
    return m_series.at(static_cast<std::size_t>(k)).active;
}

void Chart::setSeriesTitle(int k, const QString& title)
{
    m_series.at(static_cast<std::size_t>(k)).plottable->setName(title);
    requestRedraw();
}

QString Chart::seriesTitle(int k) const
{
    return m_series.at(static_cast<std::size_t>(k)).plottable->name();
}

void Chart::fitToWidth(int viewportWidth)
{
    // The labels are chosen before the plot is laid out for the new width: the axis takes what the
    // width gained or lost, the margins beside it stay.
    m_fittedWidth = m_laidOutViewport > 0 ? m_laidOutAxis + viewportWidth - m_laidOutViewport : viewportWidth;
    const QFontMetrics labels(m_plot->xAxis->tickLabelFont());
    m_timeTicker->setLabelSpace(m_fittedWidth, labels.horizontalAdvance(m_timeTicker->widestLabel()) + kTimeLabelGap);

    QCPLegend* legend = m_plot->legend;
    const LegendSpacing& spacing = viewportWidth < kCompactLegendWidth ? kCompactLegend : kFullLegend;
    if (legend->iconSize() != spacing.icon) {
        legend->setIconSize(spacing.icon);
        legend->setIconTextPadding(spacing.iconTextPadding);
        legend->setColumnSpacing(spacing.columnSpacing);
        legend->setMargins(spacing.margins);
    }
    std::vector<int> widths;
    for (int i = 0; i < legend->elementCount(); ++i) {
        // A rebuilt legend can hold empty cells until it is laid out again.
        if (const QCPLayoutElement* item = legend->elementAt(i)) widths.push_back(item->minimumOuterSizeHint().width());
    }
    const QMargins margins = legend->margins();
    const int room = viewportWidth - 2 * kLegendMargin - margins.left() - margins.right();
    const int perRow = LegendItemsPerRow(widths, room, legend->columnSpacing());
    if (legend->wrap() != perRow) {
        legend->setWrap(perRow);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // lays the items out again by the new wrap
    }
}

QList<QRectF> Chart::bottomAxisLabelRects() const
{
    QList<QRectF> rects;
    const QCPAxis& axis = *m_plot->xAxis;
    const QFontMetrics metrics(axis.tickLabelFont());
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    const double top = axis.axisRect()->bottom() + axis.tickLabelPadding();
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (!axis.range().contains(ticks[i])) continue;
        const double width = metrics.horizontalAdvance(labels[i]);
        rects.append(QRectF(axis.coordToPixel(ticks[i]) - width / 2, top, width, metrics.height()));
    }
    return rects;
}

void Chart::rebuildLegend()
{
    // The legend lists the active series in index order, whatever order they were switched on in.
    m_plot->legend->clearItems();
    for (const Series& series : m_series)
        if (series.active) series.plottable->addToLegend();
}

void Chart::setLeftAxis(double minimum, double maximum)
{
    changeRangesQuietly([&] { m_plot->yAxis->setRange(minimum, maximum); });
}

void Chart::setLeftAxisMaximum(double maximum)
{
    changeRangesQuietly([&] { m_plot->yAxis->setRangeUpper(maximum); });
}

double Chart::leftMinimum() const
{
    return m_plot->yAxis->range().lower;
}

double Chart::leftMaximum() const
{
    return m_plot->yAxis->range().upper;
}

void Chart::setLeftAxisIncrement(double increment)
{
    m_valueTicker->setMinimumStep(increment);
    requestRedraw();
}

double Chart::leftAxisIncrement() const
{
    return m_valueTicker->minimumStep();
}

void Chart::setLeftAxisTitle(const QString& title)
{
    m_plot->yAxis->setLabel(title);
    requestRedraw();
}

QString Chart::leftAxisTitle() const
{
    return m_plot->yAxis->label();
}

void Chart::setBottomAxis(double minimum, double maximum)
{
    changeRangesQuietly([&] { m_plot->xAxis->setRange(minimum, maximum); });
}

double Chart::bottomMinimum() const
{
    return m_plot->xAxis->range().lower;
}

double Chart::bottomMaximum() const
{
    return m_plot->xAxis->range().upper;
}

void Chart::setBottomAxisIncrement(double days)
{
    m_timeTicker->setMinimumStep(days);
    requestRedraw();
}

void Chart::setBottomAxisTimeFormat(const QString& picture)
{
    m_timeTicker->setPicture(picture);
    requestRedraw();
}

QString Chart::bottomAxisLabel(double x) const
{
    return m_timeTicker->label(x);
}

void Chart::setHeaderText(const QString& text)
{
    m_header->setText(text);
    requestRedraw();
}

QString Chart::headerText() const
{
    return m_header->text();
}

void Chart::setHeaderFont(const QFont& font)
{
    m_header->setFont(font);
    requestRedraw();
}

QFont Chart::headerFont() const
{
    return m_header->font();
}

void Chart::setLegendFont(const QFont& font)
{
    m_plot->legend->setFont(font);
    requestRedraw();
}

QFont Chart::legendFont() const
{
    return m_plot->legend->font();
}

void Chart::setBottomAxisLabelFont(const QFont& font)
{
    m_plot->xAxis->setTickLabelFont(font);
    requestRedraw();
}

QFont Chart::bottomAxisLabelFont() const
{
    return m_plot->xAxis->tickLabelFont();
}

void Chart::setLeftAxisLabelFont(const QFont& font)
{
    m_plot->yAxis->setTickLabelFont(font);
    requestRedraw();
}

QFont Chart::leftAxisLabelFont() const
{
    return m_plot->yAxis->tickLabelFont();
}

void Chart::setLeftAxisTitleFont(const QFont& font)
{
    m_plot->yAxis->setLabelFont(font);
    requestRedraw();
}

QFont Chart::leftAxisTitleFont() const
{
    return m_plot->yAxis->labelFont();
}

void Chart::beginUpdate()
{
    ++m_suspended;
}

void Chart::endUpdate()
{
    if (m_suspended == 0) return;
    if (--m_suspended == 0) redraw();
}

void Chart::redraw()
{
    m_redrawTimer.stop();
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

void Chart::requestRedraw()
{
    if (m_suspended == 0) m_redrawTimer.start();
}

void Chart::setAfterDraw(std::function<void(const ChartCanvas&)> hook)
{
    m_overlay->setHook([this, hook = std::move(hook)](QCPPainter& painter) {
        if (hook) hook(ChartCanvas(painter, *m_plot->xAxis, *m_plot->yAxis));
    });
    requestRedraw();
}

void Chart::setZoomMode(bool on)
{
    // Leaving the zoom mode without undoing keeps the zoomed ranges as the new starting point.
    if (!on) m_rangesBeforeZoom.reset();
    m_plot->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
    updateInteractions();
}

bool Chart::zoomMode() const
{
    return m_plot->selectionRectMode() == QCP::srmZoom;
}

void Chart::undoZoom()
{
    if (!m_rangesBeforeZoom) return;
    const Ranges ranges = *m_rangesBeforeZoom;
    m_rangesBeforeZoom.reset();
    changeRangesQuietly([&] {
        m_plot->xAxis->setRange(ranges.bottomMinimum, ranges.bottomMaximum);
        m_plot->yAxis->setRange(ranges.leftMinimum, ranges.leftMaximum);
    });
    emit viewChanged();
}

void Chart::setHorizontalScrollAllowed(bool allowed)
{
    m_scrollAllowed = allowed;
    updateInteractions();
}

void Chart::updateInteractions()
{
    m_plot->setInteraction(QCP::iRangeDrag, m_scrollAllowed && !zoomMode());
}

void Chart::turnWheel(const QWheelEvent& event)
{
    // Some systems turn a wheel with Shift held into a sideways one.
    const QPoint delta = event.angleDelta();
    const double notches = static_cast<double>(delta.y() != 0 ? delta.y() : delta.x()) / kWheelNotch;
    if (!m_scrollAllowed || zoomMode() || notches == 0) return;
    const TimeRange view{bottomMinimum(), bottomMaximum()};
    if (event.modifiers() & Qt::ShiftModifier) {
        setViewByUser(PanTimeRange(view, notches));
        return;
    }
    const double anchor = m_plot->xAxis->pixelToCoord(event.position().x());
    setViewByUser(ZoomTimeRange(view, anchor, notches, wholeTimeRange()));
}

void Chart::setViewByUser(const TimeRange& range)
{
    m_plot->xAxis->setRange(range.minimum, range.maximum);
    requestRedraw();
}

std::optional<TimeRange> Chart::wholeTimeRange() const
{
    std::optional<TimeRange> whole;
    for (const Series& series : m_series) {
        if (!series.active || series.data->isEmpty()) continue;
        // The points are kept in time order; X 0 is the placeholder of a series before its first sample.
        const auto first = std::find_if(series.data->constBegin(), series.data->constEnd(),
                                        [](const QCPGraphData& point) { return point.key > 0; });
        if (first == series.data->constEnd()) continue;
        const double last = (series.data->constEnd() - 1)->key;
        if (!whole) whole = TimeRange{first->key, last};
        whole->minimum = std::min(whole->minimum, first->key);
        whole->maximum = std::max(whole->maximum, last);
    }
    return whole;
}

void Chart::showWholeTimeRange()
{
    if (!m_scrollAllowed || zoomMode()) return;
    const std::optional<TimeRange> whole = wholeTimeRange();
    if (!whole) return;
    // A single sample still gets a readable stretch of time around it.
    const double margin = whole->width() > 0 ? 0 : kNarrowestZoomDays / 2;
    setViewByUser({whole->minimum - margin, whole->maximum + margin});
}

void Chart::followPalette()
{
    const QPalette& colours = palette();
    m_darkLook = colours.color(QPalette::Window).lightness() < colours.color(QPalette::WindowText).lightness();
    applyLook(m_darkLook);
}

void Chart::applyLook(bool dark)
{
    // The instrument's own colours on a light desktop, on paper and in every image; on a dark
    // desktop the bright panel would glare on screen, so panel, grid and texts take the palette's.
    const QPalette& colours = palette();
    const QColor text = dark ? colours.color(QPalette::WindowText) : QColor(Qt::black);
    const QColor grid = dark ? colours.color(QPalette::Mid) : QColor(200, 200, 200);
    m_plot->setBackground(dark ? colours.color(QPalette::Base) : kPanelColour);
    m_plot->legend->setBrush(dark ? colours.color(QPalette::AlternateBase) : kLegendColour);
    m_plot->legend->setTextColor(text);
    m_plot->legend->setBorderPen(QPen(text, 0));
    m_header->setTextColor(text);
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
        axis->setTickPen(QPen(text, 0));
        axis->setSubTickPen(QPen(text, 0));
        axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    }
    m_plot->xAxis->setBasePen(QPen(text, 0, Qt::SolidLine, Qt::SquareCap));
    for (int k = 0; k < kSeriesCount; ++k) {
        const SeriesStyle& style = Styles()[static_cast<std::size_t>(k)];
        m_series[static_cast<std::size_t>(k)].plottable->setPen(
            QPen(dark ? DarkPanelShade(style.color) : style.color, style.lineWidth));
    }
    requestRedraw();
}

Chart::InstrumentLook::InstrumentLook(Chart& chart) : m_chart(chart)
{
    if (m_chart.m_darkLook) m_chart.applyLook(false);
}

Chart::InstrumentLook::~InstrumentLook()
{
    if (m_chart.m_darkLook) m_chart.applyLook(true);
}

void Chart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) followPalette();
    QFrame::changeEvent(event);
}

void Chart::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_scrollAllowed && !zoomMode() && wholeTimeRange()) {
        showWholeTimeRange();
        return;
    }
    QFrame::keyPressEvent(event);
}

QSize Chart::shownSize() const
{
    return m_plot->isVisible() && !m_plot->size().isEmpty() ? m_plot->size() : kDefaultOutputSize;
}

void Chart::preparePage(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
}

bool Chart::print(QPrinter& printer)
{
    const InstrumentLook look(*this);
    // Texts are sized in points and everything else in pixels. At the printer's own resolution the
    // texts would be sized for the printer and then scaled up once more with the chart; at the
    // window's resolution the page is the window's chart made larger, still drawn as vectors.
    printer.setResolution(m_plot->logicalDpiY());
    QCPPainter painter;
    if (!painter.begin(&printer)) return false;
    const QSize size = shownSize();
    // The painter starts at the printable area's corner; the chart keeps its proportions and sits
    // in the middle of the page.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale =
        std::min(static_cast<double>(page.width()) / size.width(), static_cast<double>(page.height()) / size.height());
    painter.translate((page.width() - scale * size.width()) / 2, (page.height() - scale * size.height()) / 2);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    fitToWidth(size.width());
    m_plot->toPainter(&painter, size.width(), size.height());
    return painter.end();
}

QImage Chart::renderImage(const QSize& size)
{
    QImage canvas(size, QImage::Format_RGB32);
    if (!canvas.isNull()) renderOn(canvas);
    return canvas;
}

void Chart::renderOn(QImage& canvas)
{
    const InstrumentLook look(*this);
    fitToWidth(canvas.width());
    // As the plot draws its own image: the panel's colour over the whole canvas, and the layers
    // without their caches.
    QCPPainter painter(&canvas);
    painter.setMode(QCPPainter::pmNoCaching);
    m_plot->toPainter(&painter, canvas.width(), canvas.height());
}

bool Chart::savePdf(const QString& path, const QSize& size)
{
    const InstrumentLook look(*this);
    fitToWidth(size.width());
    // Written as every other image is, so a full disk leaves an earlier PDF as it was: the chart's own
    // PDF export writes the file in place. One page of the image's size in points.
    return SaveDerivedFile(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setResolution(kPdfLayoutDpi);
        writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QCPPainter painter;
        if (!painter.begin(&writer)) return false;
        painter.setWindow(QRect(QPoint(0, 0), size));
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        m_plot->toPainter(&painter, size.width(), size.height());
        return painter.end();
    });
}

bool Chart::writeSvg(QIODevice& device, const QSize& size)
{
    const InstrumentLook look(*this);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(m_header->text());
    QCPPainter painter;
    if (!painter.begin(&generator)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    fitToWidth(size.width());
    m_plot->toPainter(&painter, size.width(), size.height());
    return painter.end();
}

bool Chart::paintPage(QPaintDevice& page, const QSize& size, const std::function<QRectF(QPainter&)>& around)
{
    const InstrumentLook look(*this);
    // The plot draws only with a painter of its own kind, so the page's painter is one.
    QCPPainter painter;
    if (!painter.begin(&page)) return false;
    const QRectF target = around(painter);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    fitToWidth(size.width());
    m_plot->toPainter(&painter, size.width(), size.height());
    painter.restore();
    return painter.end();
}

}  // namespace tarvelo

#include "moc_Chart.cpp"
