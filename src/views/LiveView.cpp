/*
 * Carries a running measurement to the chart and, when there is one, to the data table. showSample
 * takes a sample through the chart: it moves the time axis, adds points for the flagged series and
 * then checks the integrated-view rescale. The scaling rules are free functions that return a new
 * range or nothing, and this class applies the result. Apart from the samples, the chart calls
 * back after drawing for the alarm lines and signals view changes for the guard. prepareSeries
 * must come before sample 1, whose points replace the placeholders.
 */
#include "views/LiveView.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "measure/MeasurementTableModel.h"
#include "views/AlarmBitmaps.h"
#include "chart/Chart.h"
#include "widgets/Grid.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>

namespace tarvelo {
namespace {

constexpr double kPlaceholderValue = 1000;
const QColor kAlarmLineColour(255, 0, 0);
// The names at the lines in a darker red: small text needs more contrast on the cyan panel than a line.
const QColor kAlarmLabelColour(150, 0, 0);
// An alpha of 220 out of 255 covers about 86 percent, so strong data still shimmers through the
// plate.
const QColor kAlarmLabelPlate(255, 255, 255, 220);
constexpr int kAlarmLabelPoints = 7;
constexpr int kAlarmLabelInset = 4;
constexpr int kAlarmLabelGap = 10;
const QString kTableFace = QStringLiteral("MS PGothic");

}  // namespace

// The delegated constructor has already built the model and hooked up the chart, so only the grid
// is left to attach.
LiveView::LiveView(ApplicationState& state, Chart& chart, Grid& grid, QObject* parent) : LiveView(state, chart, parent)
{
    m_grid = &grid;
    m_grid->setGridModel(m_model);
}

LiveView::LiveView(ApplicationState& state, Chart& chart, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_chart(chart),
      m_grid(nullptr),
      m_model(new MeasurementTableModel(state.Table, this))
{
    m_chart.setAfterDraw([this](const ChartCanvas& canvas) { drawAlarmLines(canvas); });
    connect(&m_chart, &Chart::viewChanged, this, &LiveView::guardView);
}

LiveView::~LiveView()
{
    // The callback holds this view's address, so it must go before the view does, and the chart
    // has to outlive the view. The signal connection needs no such step: Qt drops it with the
    // receiver.
    m_chart.setAfterDraw({});
}

void LiveView::prepareSeries(std::initializer_list<int> series)
{
    m_chart.beginUpdate();
    for (const int k : series) {
        m_chart.clearSeries(k);
        m_chart.addPoint(k, 0, kPlaceholderValue);
    }
    m_chart.endUpdate();
}

void LiveView::applyLeftAxisStartScale()
{
    // A mode without a start scale leaves the axis as it is.
    if (const auto range = LeftAxisStartScale(ModeOf(m_state))) m_chart.setLeftAxis(range->minimum, range->maximum);
}

void LiveView::showSample(const Sample& sample, qint16 timeDigits)
{
    m_chart.beginUpdate();
    // Comes first because it stores the number and time that AddLinePoint uses; later, the points
    // would land at the previous sample's time.
    updateTimeAxis(sample.number, sample.clock, timeDigits);
    const ChartMode mode = ModeOf(m_state);
    if (mode == ChartMode::Relative) {
        if (IsSet(m_state.RelativeCFlg)) AddLinePoint(kRelativeSeries, sample.relativeC);
        if (IsSet(m_state.RelativeIntegratedFlg))
            AddBarPoint(kRelativeIntegratedSeries, sample.clock, sample.relativeIntegrated);
    } else if (mode == ChartMode::Mass) {
        if (IsSet(m_state.MassTWAFlg)) AddLinePoint(kTwaSeries, sample.massTWA);
        if (IsSet(m_state.MassSTELFlg)) AddLinePoint(kStelSeries, sample.massSTEL);
        if (IsSet(m_state.MassCFlg)) AddLinePoint(kMassSeries, sample.massC);
        if (IsSet(m_state.MassIntegratedFlg)) AddLinePoint(kMassIntegratedSeries, sample.massIntegrated);
    }
    // Checked after the points, since they may have widened the axis. The returned state is kept
    // for the next sample's check.
    if (const auto shrink = IntegratedViewRescale(m_integratedViewState, mode, m_chart.leftMaximum())) {
        m_chart.setLeftAxisMaximum(shrink->maximum);
        m_integratedViewState = shrink->state;
    }
    m_chart.endUpdate();
}

void LiveView::updateTimeAxis(qint32 i, double x, qint16 timeDigits)
{
    m_sample = i;
    m_sampleX = x;
    const AxisRange current{m_chart.bottomMinimum(), m_chart.bottomMaximum()};
    const AxisRange next = NextTimeAxis(i, x, TimeWindowFor(timeDigits), current);
    if (next != current) m_chart.setBottomAxis(next.minimum, next.maximum);
    // guardView compares later views with this time.
    if (i == 1) m_state.FirstSampleTime = x;
}

// Draws at the time stored by the last updateTimeAxis call. Its own update pair nests inside the
// one of showSample.
void LiveView::AddLinePoint(int k, double v)
{
    m_chart.beginUpdate();
    // Only on sample 1 is the first point the placeholder; later this would remove measured data.
    if (m_sample == 1) m_chart.removeFirstPoint(k);
    m_chart.addPoint(k, m_sampleX, v);
    m_chart.endUpdate();
    if (const auto maximum = WidenedLineAxis(ModeOf(m_state), v, m_chart.leftMaximum()))
        m_chart.setLeftAxisMaximum(*maximum);
}

// The time comes from the caller, but m_sample still decides about the placeholder, so
// updateTimeAxis has to run before this too.
void LiveView::AddBarPoint(int k, double x, double v)
{
    if (m_sample == 1) m_chart.removeFirstPoint(k);
    m_chart.addPoint(k, x, v);
    if (const auto maximum = WidenedBarAxis(v, m_chart.leftMaximum())) m_chart.setLeftAxisMaximum(*maximum);
}

void LiveView::showTableRow(qint32 i)
{
    // Only font and scrolling need a grid; the model is told of the row either way.
    if (m_grid) {
        QFont font = m_grid->font();
        font.setFamily(kTableFace);
        m_grid->setFont(font);
        m_grid->setFirstVisibleRow(FirstVisibleRowFor(i));
    }
    m_model->showRow(i);
}

void LiveView::resetTable(qint32 rows)
{
    if (m_grid) {
        m_grid->setRowCount(0);
        m_grid->setRowCount(rows);
        // The new measurement fills its rows from the top, wherever the last one left the table.
        m_grid->setFirstVisibleRow(1);
    }
    m_model->clearRows();
}

void LiveView::integratedViewClicked(bool ticked)
{
    m_state.BarGraphViewFlg = ticked ? 1 : 0;
    // The chart is not touched here; the new state takes effect when the next showSample checks
    // the rescale.
    m_integratedViewState = IntegratedViewAfterClick(m_integratedViewState, ticked);
}

void LiveView::zoomButtonClicked(QAbstractButton& button, QWidget& window)
{
    // The caption is the only record of the zoom state used here. Any text other than the current
    // "on" caption leads to switching off, so the caption must be changed together with the mode.
    if (button.text() == ResString(m_state, kStrZoomOn)) {
        m_chart.setZoomMode(true);
        window.setCursor(ZoomCursor());
        button.setText(ResString(m_state, kStrZoomOff));
    } else {
        m_chart.undoZoom();
        m_chart.setZoomMode(false);
        window.unsetCursor();
        button.setText(ResString(m_state, kStrZoomOn));
    }
}

// Ends with zoom off and the "on" caption whatever the button showed before.
void LiveView::switchZoomOff(QAbstractButton& button)
{
    m_chart.undoZoom();
    m_chart.setZoomMode(false);
    button.setText(ResString(m_state, kStrZoomOn));
}

void LiveView::drawAlarmLines(const ChartCanvas& canvas) const
{
    const auto lines = AlarmLinesToDraw(m_state, ModeOf(m_state), canvas.leftMaximum());
    QPainter& painter = canvas.painter();
    QFont labelFont = canvas.labelFont();
    labelFont.setPointSize(kAlarmLabelPoints);
    const QFontMetrics metrics(labelFont);
    for (const AlarmLine& line : lines) {
        painter.setPen(QPen(kAlarmLineColour, 1, line.style));
        painter.drawLine(canvas.toScreen(canvas.bottomMinimum(), line.value),
                         canvas.toScreen(canvas.bottomMaximum(), line.value));
    }
    // The names come after every line, each on a plate of its own, so neither dense data nor the
    // next alarm line runs through them. Each starts where the one before it ended, so lines close
    // together keep readable names.
    painter.setFont(labelFont);
    // With a plot starting at 50 the first name stands at 54; if it is 30 wide, the next starts at
    // 54 + 30 + 10 = 94.
    int labelX = canvas.plotArea().left() + kAlarmLabelInset;
    for (const AlarmLine& line : lines) {
        const QString name = ResString(m_state, line.labelId);
        // The plate ends one pixel above its line: for a line at y 100, descent 3 and ascent 10,
        // the baseline is 96 and the plate reaches from 86 to 99.
        const QPointF baseline(labelX, canvas.toScreen(canvas.bottomMinimum(), line.value).y() - metrics.descent() - 1);
        const QRectF plate(baseline.x() - 1, baseline.y() - metrics.ascent(), metrics.horizontalAdvance(name) + 2,
                           metrics.ascent() + metrics.descent());
        painter.fillRect(plate, kAlarmLabelPlate);
        painter.setPen(kAlarmLabelColour);
        painter.drawText(baseline, name);
        labelX += metrics.horizontalAdvance(name) + kAlarmLabelGap;
    }
}

void LiveView::guardView()
{
    const AxisRange bottom{m_chart.bottomMinimum(), m_chart.bottomMaximum()};
    // The axis is set only when the rule returns a corrected range; an acceptable view is left
    // alone.
    if (const auto guarded = GuardedView(bottom, m_state.FirstSampleTime))
        m_chart.setBottomAxis(guarded->minimum, guarded->maximum);
}

}  // namespace tarvelo

#include "moc_LiveView.cpp"
