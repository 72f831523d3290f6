#pragma once

#include "measure/ChartRules.h"
#include "measure/Sample.h"

#include <QObject>

#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace tarvelo {

struct ApplicationState;
class Chart;
class ChartCanvas;
class Grid;
class MeasurementTableModel;

// How the main window's chart and data table show a measurement: the series and their
// placeholder points, the scrolling time axis, the widening left axis, the integrated-value view,
// the zoom button, the alarm lines over the chart, the guard that keeps the view from scrolling
// before the first sample, and one table row per sample.
class LiveView final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRelativeSeries = 0;
    static constexpr int kMassSeries = 1;
    static constexpr int kTwaSeries = 2;
    static constexpr int kStelSeries = 3;
    static constexpr int kRelativeIntegratedSeries = 4;
    static constexpr int kMassIntegratedSeries = 5;

    LiveView(ApplicationState& state, Chart& chart, Grid& grid, QObject* parent = nullptr);
    // The chart alone, for a chart drawn without its table (a render); the table calls do nothing.
    LiveView(ApplicationState& state, Chart& chart, QObject* parent = nullptr);
    ~LiveView() override;

    Chart& chart() const { return m_chart; }
    Grid* grid() const { return m_grid; }
    MeasurementTableModel& tableModel() const { return *m_model; }

    // Empties the series and gives each its placeholder point (X 0, value 1000).
    void prepareSeries(std::initializer_list<int> series = {0, 1, 2, 3, 4, 5});
    void applyLeftAxisStartScale();

    // Everything the chart does for a sample: the time axis, the points of the shown series and the
    // integrated-view rescale, redrawn once.
    void showSample(const Sample& sample, qint16 timeDigits);
    void updateTimeAxis(qint32 i, double x, qint16 timeDigits);
    // Line point of the sample being shown; sample 1 replaces the placeholder.
    void AddLinePoint(int k, double v);
    void AddBarPoint(int k, double x, double v);

    // Row i of the data table shows sample i, the newest rows kept in view.
    void showTableRow(qint32 i);
    // The table at the start of a measurement: the given number of empty rows.
    void resetTable(qint32 rows);

    // The "Integrated Value View" check box.
    void integratedViewClicked(bool ticked);
    qint16 integratedViewState() const { return m_integratedViewState; }

    // The zoom button: switches the zoom mode by its caption, sets the window's pointer and the
    // caption; switchZoomOff is what a measurement start does.
    void zoomButtonClicked(QAbstractButton& button, QWidget& window);
    void switchZoomOff(QAbstractButton& button);

private:
    void drawAlarmLines(const ChartCanvas& canvas) const;
    void guardView();

    ApplicationState& m_state;
    Chart& m_chart;
    Grid* m_grid;
    MeasurementTableModel* m_model;
    qint16 m_integratedViewState = 0;
    qint32 m_sample = 0;
    double m_sampleX = 0;
};

}  // namespace tarvelo
