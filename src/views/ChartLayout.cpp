/*
 * Puts the chart and, in the longer overload, the data table into their starting state from the
 * language and graph flags in ApplicationState. The overload with a grid runs the chart's part
 * first and then works on the table alone, so both kinds of caller get the same chart. Relative
 * and mass series share one left axis, and when flags of both groups are set the relative ones
 * decide its title and scale. Series titles and headings are put together from string ids on each
 * call.
 */
#include "views/ChartLayout.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "chart/Chart.h"
#include "platform/Clock.h"
#include "widgets/Grid.h"
#include "common/GridModel.h"
#include "platform/LocaleSource.h"

#include <QFont>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvelo {
namespace {

const QString kFace = QStringLiteral("MS PGothic");
constexpr int kJapaneseLegendPoints = 10;
constexpr int kLegendPoints = 8;
constexpr int kChinesePoints = 8;
// The bottom axis counts in days: 0.00012 x 86400 s is 10.4 s from edge to edge.
constexpr double kStartTimeWidth = 0.00012;  // about ten seconds
const QString kTimeLabels = QStringLiteral("hh:nn:ss");

// Table: column headings, each a list of string ids whose texts are joined by CR LF; ids in one
// piece are joined directly.
const std::vector<std::vector<std::vector<int>>> kHeadings{
    {{kStrTimeHeading}},
    {{kStrRelativeConcentration}, {kStrCpmSuffix}},
    {{kStrMassConcentration, kStrCSuffix}, {kStrMgM3Suffix}},
    {{kStrMassConcentrationMgM3}, {kStrTwaSuffix}},
    {{kStrMassConcentrationMgM3}, {kStrStelSuffix}},
    {{kStrRelativeConcentration}, {kStrIntegratedSuffix}, {kStrCpmSuffix}},
    {{kStrMassConcentration}, {kStrIntegratedSuffix}, {kStrMgM3Suffix}},
};

// The widest values each column shows: the instrument's times, up to 65500 samples of at most
// 99 CPM summed up, concentrations and their averages in the decimals the table shows them with.
const QStringList kWidestValues{QStringLiteral("88:88:88"), QStringLiteral("88888"),   QStringLiteral("88.888"),
                                QStringLiteral("88.8888"),  QStringLiteral("88.8888"), QStringLiteral("8888888"),
                                QStringLiteral("88888.888")};

struct SeriesTitle {
    int series;
    std::vector<int> ids;  // empty: the series is switched off
};

// Each layout lists all six series, 0 to 5, so changing from one to the other also switches off
// what the earlier one had on. A series left out would keep its old state.
const std::vector<SeriesTitle> kRelativeLayout{{0, {kStrRelativeSeriesTitle}},           {1, {}}, {2, {}}, {3, {}},
                                               {4, {kStrRelativeIntegratedSeriesTitle}}, {5, {}}};
const std::vector<SeriesTitle> kMassLayout{{0, {}},
                                           {1, {kStrMassCSeriesTitle}},
                                           {2, {kStrMassTwaSeriesTitle}},
                                           {3, {kStrMassStelSeriesTitle}},
                                           {4, {}},
                                           {5, {kStrMassConcentration, kStrIntegratedSuffix, kStrMgM3Suffix}}};

// No separator goes between the pieces, so a space or bracket has to be part of the texts.
QString joined(const ApplicationState& state, const std::vector<int>& ids)
{
    QString text;
    for (const int id : ids) text += ResString(state, id);
    return text;
}

// Works on a copy of the font in use, so weight and style stay, and without points the size does
// too.
QFont withFace(QFont font, std::optional<int> points = std::nullopt)
{
    font.setFamily(kFace);
    if (points) font.setPointSize(*points);
    return font;
}

// A series that is switched off keeps its earlier title.
void applySeriesLayout(const ApplicationState& state, Chart& chart, const std::vector<SeriesTitle>& layout)
{
    for (const SeriesTitle& entry : layout) {
        chart.setSeriesActive(entry.series, !entry.ids.empty());
        if (!entry.ids.empty()) chart.setSeriesTitle(entry.series, joined(state, entry.ids));
    }
}

}  // namespace

void ApplyChartLayout(const ApplicationState& state, Chart& chart, const Clock& clock)
{
    const bool japanese = state.SystemLanguageName == QLatin1String("Japanese");
    const bool chinese = state.SystemLanguageName == QLatin1String("Chinese");
    // Only zero or not zero matters: RelativeCFlg and MassTWAFlg both set give 1 and 1, and the
    // relative branch wins.
    const int relativeCount = IsSet(state.RelativeCFlg) + IsSet(state.RelativeIntegratedFlg);
    const int massCount =
        IsSet(state.MassCFlg) + IsSet(state.MassIntegratedFlg) + IsSet(state.MassTWAFlg) + IsSet(state.MassSTELFlg);
    // Empty for other languages, which keeps the present size; only the legend gets a size in
    // every case.
    const std::optional<int> chinesePoints = chinese ? std::optional<int>(kChinesePoints) : std::nullopt;

    chart.beginUpdate();
    chart.setBottomAxisLabelFont(withFace(chart.bottomAxisLabelFont()));
    chart.setLeftAxisLabelFont(withFace(chart.leftAxisLabelFont(), chinesePoints));
    chart.setLegendFont(withFace(chart.legendFont(), chinese    ? kChinesePoints
                                                     : japanese ? kJapaneseLegendPoints
                                                                : kLegendPoints));
    chart.setHeaderFont(withFace(chart.headerFont(), chinesePoints));
    chart.setLeftAxisTitleFont(withFace(chart.leftAxisTitleFont(), chinesePoints));
    chart.setHeaderText(ResString(state, kStrChartHeader));

    // A layout switches on its whole group even when one flag of it is set. With no flag set the
    // series stay as they were, and the axis below takes the mass scale.
    if (relativeCount != 0)
        applySeriesLayout(state, chart, kRelativeLayout);
    else if (massCount != 0)
        applySeriesLayout(state, chart, kMassLayout);

    chart.setZoomMode(false);
    chart.setHorizontalScrollAllowed(true);

    if (relativeCount != 0) {
        chart.setLeftAxisIncrement(1.0);
        chart.setLeftAxis(0.0, 50.0);
        chart.setLeftAxisTitle(ResString(state, kStrRelativeConcentrationCpm));
    } else {
        chart.setLeftAxisIncrement(0.001);
        chart.setLeftAxis(0.0, 0.01);
        chart.setLeftAxisTitle(ResString(state, kStrMassConcentrationMgM3));
    }

    // At noon this is 0.5, and the axis runs from 0.5 to 0.50012.
    const double now = ToDayFraction(clock.now().time());
    chart.setBottomAxis(now, now + kStartTimeWidth);
    chart.setBottomAxisTimeFormat(kTimeLabels);
    chart.endUpdate();
}

void ApplyChartLayout(const ApplicationState& state, Chart& chart, Grid& grid, const Clock& clock)
{
    ApplyChartLayout(state, chart, clock);

    grid.setFont(withFace(grid.font()));
    // Without a model only the headings are skipped. The model counts columns from 1, so heading
    // 0, the time, goes to column 1.
    if (GridModel* model = grid.gridModel()) {
        for (std::size_t column = 0; column < kHeadings.size(); ++column) {
            QStringList lines;
            for (const auto& piece : kHeadings[column]) lines.append(joined(state, piece));
            model->setHeading(static_cast<int>(column) + 1, lines.join(QLatin1String("\r\n")));
        }
    }
    grid.setRowCount(0);
    grid.setRowCount(kStartingTableRows);
    // The widths come from sample texts, one per heading in the same order, as the rows hold
    // nothing yet.
    grid.fitColumns(kWidestValues);
}

}  // namespace tarvelo
