/*
 * Draws a loaded measurement table on the live view's chart and, when there are samples, in its
 * grid. BuildLoadedTimeline checks the date and times and gives one X value per sample before
 * anything is touched, so a problem ends in a message with the old picture intact. The chart is
 * then prepared and filled between beginUpdate and endUpdate, and the grid follows last.
 */
#include "files/TarveloView.h"

#include "app/ApplicationState.h"
#include "files/LoadedTimeline.h"
#include "i18n/StringTable.h"
#include "measure/ChartRules.h"
#include "measure/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "platform/Chart.h"
#include "platform/Grid.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace tarvelo {
namespace {

constexpr int kTitle = 101;
constexpr double kLeftAxisMaximum = 100;
const QString kTableFace = QStringLiteral("MS PGothic");

// Series of a file, with the array each one shows.
struct LoadedSeries {
    int series;
    const std::vector<double> MeasurementTable::*values;
};
const LoadedSeries kLines[] = {
    {LiveView::kRelativeSeries, &MeasurementTable::RelativeCData},
    {LiveView::kMassSeries, &MeasurementTable::MassCData},
    {LiveView::kTwaSeries, &MeasurementTable::MassTWAData},
    {LiveView::kStelSeries, &MeasurementTable::MassSTELData},
    {LiveView::kMassIntegratedSeries, &MeasurementTable::MassIntegratedData},
};
// Kept out of kLines because its placeholder point is not removed; its samples are still added in
// the same loop as those of the lines.
const LoadedSeries kBars{LiveView::kRelativeIntegratedSeries, &MeasurementTable::RelativeIntegratedData};

// The separator the regional settings gave at start-up; the locale's own until they have been read.
QString timeSeparator(const ApplicationState& state, const Platform& platform)
{
    return state.TimeSeparator.isEmpty() ? platform.locale.settings().timeSeparator : state.TimeSeparator;
}

}  // namespace

void ShowLoadedData(ApplicationState& state, Platform& platform, LiveView& view, const QString& dateText)
{
    const MeasurementTable& table = state.Table;
    const LoadedTimeline timeline =
        BuildLoadedTimeline(table, dateText, timeSeparator(state, platform), platform.locale);
    if (timeline.problem) {
        ShowMessage(platform.messages,
                    ResString(state, timeline.problem->messageId) + QLatin1String("-->") + timeline.problem->text,
                    MsgButtons::Ok, MsgIcon::None, ResString(state, kTitle));
        return;
    }

    Chart& chart = view.chart();
    chart.beginUpdate();
    chart.setLeftAxis(0, kLeftAxisMaximum);
    view.prepareSeries({LiveView::kRelativeSeries, LiveView::kMassSeries, LiveView::kTwaSeries, LiveView::kStelSeries,
                        LiveView::kRelativeIntegratedSeries, LiveView::kMassIntegratedSeries});
    // The lines lose their placeholder at once; the bars keep theirs at X 0, far off the time axis.
    for (const LoadedSeries& line : kLines) chart.removeFirstPoint(line.series);
    const auto count = static_cast<qint32>(timeline.x.size());
    // Without samples the chart must still leave its update. The bottom axis, FirstSampleTime and
    // the grid are then left as they were.
    if (count == 0) {
        chart.endUpdate();
        return;
    }

    chart.setBottomAxis(timeline.start, timeline.end);
    state.FirstSampleTime = timeline.start;
    // The table's arrays are read from index 1 while timeline.x starts at 0: sample 1 pairs x[0]
    // with element 1. Each array therefore needs at least count + 1 elements, as the access is
    // unchecked.
    for (qint32 i = 1; i <= count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const double x = timeline.x[index - 1];
        for (const LoadedSeries& line : kLines) chart.addPoint(line.series, x, (table.*line.values)[index]);
        chart.addPoint(kBars.series, x, (table.*kBars.values)[index]);
    }
    chart.endUpdate();

    Grid& grid = view.grid();
    grid.setRowCount(count);
    QFont font = grid.font();
    font.setFamily(kTableFace);
    grid.setFont(font);
    view.tableModel().showRows(count);
    // No value means that the grid's scroll position is not set here.
    if (const auto row = FirstVisibleRowFor(count)) grid.setFirstVisibleRow(*row);
}

}  // namespace tarvelo
