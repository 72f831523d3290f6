#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QPointF>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include "measure/TimeRangeZoom.h"

#include <array>
#include <functional>
#include <optional>
#include <span>

class QCustomPlot;
class QCPAxis;
class QCPAbstractPlottable;
class QCPGraphData;
template <class DataType>
class QCPDataContainer;
class QCPTextElement;
class QIODevice;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWheelEvent;

namespace tarvelo {

class BarSeries;
class ChartOverlay;
class TimeAxisTicker;
class ValueAxisTicker;

enum class SeriesKind { FastLine, Bar };

// What a series looks like; fixed when the chart is made.
struct SeriesStyle {
    SeriesKind kind;
    QColor color;
    int lineWidth;  // lines only
};

// The drawing surface handed to the after-draw hook: the painter and the mapping from axis values
// (day numbers, left-axis values) to screen points.
class ChartCanvas {
public:
    ChartCanvas(QPainter& painter, const QCPAxis& bottom, const QCPAxis& left);
    QPainter& painter() const { return m_painter; }
    QPointF toScreen(double x, double y) const;
    double bottomMinimum() const;
    double bottomMaximum() const;
    double leftMaximum() const;
    // Where the series are drawn, in screen points; the font of the value labels.
    QRect plotArea() const;
    QFont labelFont() const;

private:
    QPainter& m_painter;
    const QCPAxis& m_bottom;
    const QCPAxis& m_left;
};

// The time chart of the main window: six series by index with date-time X values (day numbers),
// a left value axis and a bottom time axis, a header and a legend. Drawing can be suspended, the
// user can zoom into a rectangle and scroll the time axis, and a hook draws over every redraw.
class Chart final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSeriesCount = 6;
    // Series 0 relative concentration, 1 mass (C), 2 TWA, 3 STEL, 4 relative integrated (bars),
    // 5 mass integrated.
    static const std::array<SeriesStyle, kSeriesCount>& Styles();
    // What the series are drawn on, and the legend that names them.
    static QColor PanelColour();
    static QColor LegendColour();
    // A series' colour on a dark desktop's panel: the same hue, light enough to stand out from it.
    static QColor DarkPanelShade(const QColor& colour);

    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series
    void clearSeries(int k);
    void addPoint(int k, double x, double y);
    // The points (x[i], y[i]) as addPoint would add them one by one; in one go when the X values
    // rise from the series' last one, which makes a whole file quick to draw.
    void addPoints(int k, std::span<const double> x, std::span<const double> y);
    void removeFirstPoint(int k);
    int pointCount(int k) const;
    QPointF point(int k, int index) const;
    void setSeriesActive(int k, bool active);
    bool seriesActive(int k) const;
    void setSeriesTitle(int k, const QString& title);
    QString seriesTitle(int k) const;

    // Left (value) axis
    void setLeftAxis(double minimum, double maximum);
    void setLeftAxisMaximum(double maximum);
    double leftMinimum() const;
    double leftMaximum() const;
    // The smallest step between two labels; 0 lets the chart choose.
    void setLeftAxisIncrement(double increment);
    double leftAxisIncrement() const;
    void setLeftAxisTitle(const QString& title);
    QString leftAxisTitle() const;

    // Bottom (time) axis, in day numbers
    void setBottomAxis(double minimum, double maximum);
    double bottomMinimum() const;
    double bottomMaximum() const;
    // The smallest step between two time labels, in days; 0 lets the chart choose.
    void setBottomAxisIncrement(double days);
    // The label picture in the Windows form: "hh" hours (24-hour), "nn" minutes, "ss" seconds.
    void setBottomAxisTimeFormat(const QString& picture);
    QString bottomAxisLabel(double x) const;
    // Where the time labels of the last drawing stand, left to right, in the chart's own points.
    QList<QRectF> bottomAxisLabelRects() const;

    void setHeaderText(const QString& text);
    QString headerText() const;

    // Fonts
    void setHeaderFont(const QFont& font);
    QFont headerFont() const;
    void setLegendFont(const QFont& font);
    QFont legendFont() const;
    void setBottomAxisLabelFont(const QFont& font);
    QFont bottomAxisLabelFont() const;
    void setLeftAxisLabelFont(const QFont& font);
    QFont leftAxisLabelFont() const;
    void setLeftAxisTitleFont(const QFont& font);
    QFont leftAxisTitleFont() const;

    // Drawing. Between beginUpdate and the matching endUpdate nothing is redrawn; the last
    // endUpdate redraws once. Other changes are redrawn at the next pass of the event loop.
    void beginUpdate();
    void endUpdate();
    bool updating() const { return m_suspended > 0; }
    void redraw();
    int redrawCount() const { return m_redraws; }
    // Drawn over the series after every redraw, on screen, on paper and in images alike.
    void setAfterDraw(std::function<void(const ChartCanvas&)> hook);

    // Zoom: while on, dragging a rectangle zooms into it; undoZoom goes back to the ranges from
    // before the first zoom and counts as a change of the view by the user. Switching the mode
    // off forgets those ranges.
    void setZoomMode(bool on);
    bool zoomMode() const;
    void undoZoom();
    bool zoomed() const { return m_rangesBeforeZoom.has_value(); }
    // Whether the user may move the time axis: dragging and Shift with the mouse wheel scroll it,
    // the wheel alone zooms it around the pointer, a double click or Escape shows the whole
    // measurement again.
    void setHorizontalScrollAllowed(bool allowed);
    bool horizontalScrollAllowed() const { return m_scrollAllowed; }
    // The time from the first to the last point of the series shown; nothing while they are empty.
    std::optional<TimeRange> wholeTimeRange() const;
    // The bottom axis over the whole measurement, as a change of the view by the user.
    void showWholeTimeRange();

    // The size of the plot on screen; a chart not shown yet gives a size of its own.
    QSize shownSize() const;
    // The page the chart is printed on unless the user chooses another: landscape, like the chart.
    static void preparePage(QPrinter& printer);
    // Output without the window: the chart as it stands, drawn at the given size.
    bool print(QPrinter& printer);
    QImage renderImage(const QSize& size);
    // The same over the whole of a 32-bit image that exists already, whatever it holds: a batch draws
    // one chart after another on one canvas, which then takes its memory once.
    void renderOn(QImage& canvas);
    // One page of size points; an earlier file at path stays unless the whole new one was written.
    bool savePdf(const QString& path, const QSize& size);
    // An SVG drawing of that size into device, which is open for writing.
    bool writeSvg(QIODevice& device, const QSize& size);
    // A page with the chart on it (a report): around draws the rest of the page and gives back where
    // the chart goes; the chart is then laid out at size and scaled into that place, as vectors.
    bool paintPage(QPaintDevice& page, const QSize& size, const std::function<QRectF(QPainter&)>& around);

    QCustomPlot& plot() const { return *m_plot; }

    // Whether the chart is drawn for a dark desktop palette on screen; its outputs never are.
    bool darkLook() const { return m_darkLook; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

signals:
    // The user has changed the visible range (scrolling, zooming, undoing a zoom).
    void viewChanged();

private:
    struct Ranges {
        double bottomMinimum, bottomMaximum, leftMinimum, leftMaximum;
    };
    struct Series {
        QCPAbstractPlottable* plottable = nullptr;
        QCPDataContainer<QCPGraphData>* data = nullptr;
        bool active = true;
    };

    // Ranges set by the program itself are no news to the view guard.
    template <typename Change>
    void changeRangesQuietly(Change change);
    void requestRedraw();
    void rebuildLegend();
    // Before each drawing and each output: time-label steps and legend rows for that width.
    void fitToWidth(int viewportWidth);
    void updateInteractions();
    void turnWheel(const QWheelEvent& event);
    void followPalette();
    void applyLook(bool dark);
    // The instrument's colours on the chart for one output (paper, image, PDF, SVG), whatever the
    // desktop's, and the screen's look again afterwards.
    class InstrumentLook {
    public:
        explicit InstrumentLook(Chart& chart);
        ~InstrumentLook();
        InstrumentLook(const InstrumentLook&) = delete;
        InstrumentLook& operator=(const InstrumentLook&) = delete;

    private:
        Chart& m_chart;
    };
    void setViewByUser(const TimeRange& range);

    QCustomPlot* m_plot;
    QCPTextElement* m_header;
    ChartOverlay* m_overlay;
    std::array<Series, kSeriesCount> m_series;
    QSharedPointer<TimeAxisTicker> m_timeTicker;
    QSharedPointer<ValueAxisTicker> m_valueTicker;
    QTimer m_redrawTimer;
    int m_suspended = 0;
    int m_quietChanges = 0;
    int m_redraws = 0;
    int m_fittedWidth = 0;
    int m_laidOutViewport = 0;
    int m_laidOutAxis = 0;
    bool m_scrollAllowed = true;
    bool m_darkLook = false;
    std::optional<Ranges> m_rangesBeforeZoom;
};

}  // namespace tarvelo
