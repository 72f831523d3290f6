#include "views/LoadedDataView.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "files/LoadedTimeline.h"
#include "i18n/StringTable.h"
#include "measure/ChartRules.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "chart/Chart.h"
#include "widgets/Grid.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <span>

namespace tarvelo {
namespace {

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
const LoadedSeries kBars{LiveView::kRelativeIntegratedSeries, &MeasurementTable::RelativeIntegratedData};

// The separator the regional settings gave at start-up; the locale's own until they have been read.
QString timeSeparator(const ApplicationState& state, const Platform& platform)
{
    return state.TimeSeparator.isEmpty() ? platform.locale.settings().timeSeparator : state.TimeSeparator;
}

// The left-axis maximum a live measurement of the same values would have reached: a fixed scale would
// leave mass concentrations flat along the bottom and the integrated bars above the top.
double LoadedLeftMaximum(const ApplicationState& state, qint32 count)
{
    const ChartMode mode = ModeOf(state);
    const auto start = LeftAxisStartScale(mode);
    if (!start) return kLeftAxisMaximum;
    const MeasurementTable& table = state.Table;
    const bool relative = mode == ChartMode::Relative;
    const std::pair<Flag, const std::vector<double> MeasurementTable::*> lines[] = {
        {relative ? state.RelativeCFlg : kFalse, &MeasurementTable::RelativeCData},
        {relative ? kFalse : state.MassTWAFlg, &MeasurementTable::MassTWAData},
        {relative ? kFalse : state.MassSTELFlg, &MeasurementTable::MassSTELData},
        {relative ? kFalse : state.MassCFlg, &MeasurementTable::MassCData},
        {relative ? kFalse : state.MassIntegratedFlg, &MeasurementTable::MassIntegratedData},
    };
    const bool bars = relative && IsSet(state.RelativeIntegratedFlg);
    double maximum = start->maximum;
    for (qint32 i = 1; i <= count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        for (const auto& [flag, values] : lines)
            if (IsSet(flag))
                if (const auto widened = WidenedLineAxis(mode, (table.*values)[index], maximum)) maximum = *widened;
        if (bars)
            if (const auto widened = WidenedBarAxis(table.RelativeIntegratedData[index], maximum)) maximum = *widened;
    }
    return maximum;
}

}  // namespace

std::optional<LoadedTimeline> CheckLoadedData(ApplicationState& state, Platform& platform, const QString& dateText)
{
    LoadedTimeline timeline =
        BuildLoadedTimeline(state.Table, dateText, timeSeparator(state, platform), platform.locale);
    if (!timeline.problem) return timeline;
    ShowMessage(platform.messages,
                ResString(state, timeline.problem->messageId) + QLatin1String("-->") + timeline.problem->text,
                MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(state));
    return std::nullopt;
}

void DrawLoadedChart(ApplicationState& state, LiveView& view, const LoadedTimeline& timeline, FilledSeries which)
{
    const MeasurementTable& table = state.Table;
    Chart& chart = view.chart();
    chart.beginUpdate();
    chart.setLeftAxis(0, kLeftAxisMaximum);
    view.prepareSeries({LiveView::kRelativeSeries, LiveView::kMassSeries, LiveView::kTwaSeries, LiveView::kStelSeries,
                        LiveView::kRelativeIntegratedSeries, LiveView::kMassIntegratedSeries});
    // The lines lose their placeholder at once; the bars keep theirs at X 0, far off the time axis.
    for (const LoadedSeries& line : kLines) chart.removeFirstPoint(line.series);
    const auto count = static_cast<qint32>(timeline.x.size());
    if (count == 0) {
        chart.endUpdate();
        return;
    }

    chart.setBottomAxis(timeline.start, timeline.end);
    state.FirstSampleTime = timeline.start;
    // Samples 1 to count of an array, for each series that is to get them.
    const auto fill = [&](const LoadedSeries& series) {
        if (which == FilledSeries::ShownOnly && !chart.seriesActive(series.series)) return;
        chart.addPoints(series.series, timeline.x,
                        std::span<const double>(table.*series.values).subspan(1, static_cast<std::size_t>(count)));
    };
    // A readout's file has no exposure averages: flat zero lines would claim averages of nothing.
    for (const LoadedSeries& line : kLines)
        if (DataFileHolds(state.LoadedDataColumns, line.values)) fill(line);
    fill(kBars);
    chart.setLeftAxis(0, LoadedLeftMaximum(state, count));
    chart.endUpdate();
}

bool ShowLoadedData(ApplicationState& state, Platform& platform, LiveView& view, const QString& dateText)
{
    const auto timeline = CheckLoadedData(state, platform, dateText);
    if (!timeline) return false;
    DrawLoadedChart(state, view, *timeline, FilledSeries::Every);
    const auto count = static_cast<qint32>(timeline->x.size());
    if (count == 0 || !view.grid()) return true;
    Grid& grid = *view.grid();
    grid.setRowCount(count);
    QFont font = grid.font();
    font.setFamily(kTableFace);
    grid.setFont(font);
    view.tableModel().showRows(count);
    grid.setFirstVisibleRow(FirstVisibleRowFor(count));
    return true;
}

}  // namespace tarvelo
