/*
 * Fills the measurement table, calls ShowLoadedData with a file date and checks what reaches the
 * chart, the grid and the state. The table's times are text without a date, so the date argument
 * places sample one and the days of later samples follow from it. A bad date or time must end in
 * one message with the view unchanged, while an empty table only resets the chart. Nothing is
 * drawn sample by sample: load() prepares the whole table first, and one call shows it.
 */
#include "MainViews.h"

#include "views/LoadedDataView.h"
#include "views/ChartLayout.h"
#include "measure/MeasurementTableModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

constexpr double kTolerance = 1e-9;

double On(int y, int mo, int d, int h, int mi, int s)
{
    return ToDayNumber(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

class LoadedDataViewTest : public ::testing::Test, protected MainViews {
protected:
    LoadedDataViewTest()
    {
        ApplyChartLayout(env.state, chart, grid, env.clock);
        view.prepareSeries();
    }

    // What LoadDataFile leaves: samples with the given times, every value set from the index.
    void load(const std::vector<QString>& times)
    {
        MeasurementTable& t = env.state.Table;
        t.Allocate(static_cast<qint32>(times.size()));
        t.DataCount = static_cast<qint32>(times.size());
        // The vector counts from 0 and the table from 1. Sample 3 gets 30 CPM, mass values of
        // 0.03, 0.06 and 0.09, a relative sum of 300 and a mass sum of 1.5.
        for (std::size_t i = 1; i <= times.size(); ++i) {
            t.TimeData[i] = times[i - 1];
            t.RelativeCData[i] = 10.0 * i;
            t.MassCData[i] = 0.01 * i;
            t.MassTWAData[i] = 0.02 * i;
            t.MassSTELData[i] = 0.03 * i;
            t.RelativeIntegratedData[i] = 100.0 * i;
            t.MassIntegratedData[i] = 0.5 * i;
        }
    }

    // Row and column count from 1, the model's index from 0: cell(3, 1) reads index(2, 0).
    QString cell(int row, int column) const
    {
        return grid.model()->data(grid.model()->index(row - 1, column - 1)).toString();
    }
};

TEST_F(LoadedDataViewTest, DrawsEverySeriesAcrossMidnight)
{
    // The clock text falls from 23:59:59 to 0:00:00, which has to move the third sample to 11 May.
    load({"23:59:58", "23:59:59", "0:00:00"});
    ShowLoadedData(env.state, env.platform, view, "2019/05/10");

    EXPECT_NEAR(chart.bottomMinimum(), On(2019, 5, 10, 23, 59, 58), kTolerance);
    EXPECT_NEAR(chart.bottomMaximum(), On(2019, 5, 11, 0, 0, 0), kTolerance);
    EXPECT_NEAR(env.state.FirstSampleTime, On(2019, 5, 10, 23, 59, 58), kTolerance);
    EXPECT_EQ(chart.leftMinimum(), 0);
    // 1.5 is the mass sum of sample 3; the relative values 30 and 300 must not count in mass mode.
    EXPECT_DOUBLE_EQ(chart.leftMaximum(), 1.2 * 1.5) << "the largest mass value, 20 % above it";
    const struct {
        int series;
        double perSample;
    } expected[] = {{0, 10}, {1, 0.01}, {2, 0.02}, {3, 0.03}, {5, 0.5}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.series);
        ASSERT_EQ(chart.pointCount(e.series), 3);
        EXPECT_NEAR(chart.point(e.series, 2).x(), On(2019, 5, 11, 0, 0, 0), kTolerance);
        EXPECT_DOUBLE_EQ(chart.point(e.series, 2).y(), 3 * e.perSample);
    }
    ASSERT_EQ(chart.pointCount(4), 4) << "the bars keep their placeholder at X 0";
    EXPECT_EQ(chart.point(4, 0), QPointF(0, 1000));
    // The placeholder shifts the bars by one, so sample 3 is at index 3, not 2.
    EXPECT_DOUBLE_EQ(chart.point(4, 3).y(), 300);

    EXPECT_EQ(grid.rowCount(), 3);
    const QStringList row3{cell(3, 1), cell(3, 2), cell(3, 3), cell(3, 4), cell(3, 5), cell(3, 6), cell(3, 7)};
    EXPECT_EQ(row3, (QStringList{"0:00:00", "30", "0.03", "0.06", "0.09", "300", "1.5"}));
}

TEST_F(LoadedDataViewTest, ScalesTheLeftAxisAsALiveMeasurementOfTheSameValuesWould)
{
    const struct {
        Flag relative, integrated, mass;
        double maximum;
    } cases[] = {
        {kTrue, kTrue, kFalse, 390},     // the bars of 300 CPM, 30 % above
        {kTrue, kFalse, kFalse, 50},     // 30 CPM stay within the starting 50
        {kFalse, kFalse, kTrue, 0.036},  // only the mass line: 0.03, 20 % above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        env.state.RelativeCFlg = c.relative;
        env.state.RelativeIntegratedFlg = c.integrated;
        // The cases share one fixture, so the flags are rewritten in each pass. With these three
        // off, their larger values, up to 1.5, must not lift the last case above 0.036.
        env.state.MassTWAFlg = env.state.MassSTELFlg = env.state.MassIntegratedFlg = kFalse;
        env.state.MassCFlg = c.mass;
        ApplyChartLayout(env.state, chart, grid, env.clock);
        load({"10:00:00", "10:00:01", "10:00:02"});
        ShowLoadedData(env.state, env.platform, view, "2019/05/10");
        EXPECT_DOUBLE_EQ(chart.leftMaximum(), c.maximum);
    }
}

TEST_F(LoadedDataViewTest, ShowsTheProblemAndLeavesTheViewAlone)
{
    for (const auto& [date, time, message] :
         {std::tuple{"2019/13/01", "10:00:00",
                     "There is a problem in the date data. Graphical representation is not possible.-->2019/13/01"},
          std::tuple{"2019/05/10", "24:00:00",
                     "There is a problem in the time data. Graphical representation is not possible.-->24:00:00"}}) {
        SCOPED_TRACE(date);
        // A successful call would replace these values. They are set again in each pass, so that a
        // change shows up in the checks below.
        chart.setBottomAxis(1, 2);
        env.state.FirstSampleTime = 7;
        load({time});
        ShowLoadedData(env.state, env.platform, view, date);
        // Exactly one message is expected per pass, so take() must also leave none behind for the
        // next case.
        const auto shown = env.messages.take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, message);
        EXPECT_EQ(shown[0].title, "Digital Tarvelo Model VT62 Software");
        EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(chart.bottomMinimum(), 1);
        EXPECT_EQ(env.state.FirstSampleTime, 7);
        EXPECT_EQ(chart.point(1, 0), QPointF(0, 1000)) << "the series are untouched";
        EXPECT_EQ(grid.rowCount(), 10);
    }
}

TEST_F(LoadedDataViewTest, EmptyFileResetsTheChartOnly)
{
    chart.setBottomAxis(1, 2);
    load({});
    ShowLoadedData(env.state, env.platform, view, "2019/05/10");
    // Having no samples is not an error. Series 1 loses its placeholder, the bars keep theirs, and
    // the bottom axis and the ten grid rows stay as they were.
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(chart.leftMaximum(), 100);
    EXPECT_EQ(chart.pointCount(1), 0);
    EXPECT_EQ(chart.pointCount(4), 1);
    EXPECT_EQ(chart.bottomMinimum(), 1);
    EXPECT_EQ(grid.rowCount(), 10);
}

TEST_F(LoadedDataViewTest, DrawsMoreSamplesThanASixteenBitCounterHolds)
{
    std::vector<QString> times;
    // 40000 is above 32767, the largest signed 16-bit value. The last sample lies 39999 seconds
    // after midnight, at 11:06:39, so the day does not change.
    for (int i = 0; i < 40000; ++i) times.push_back(QTime(0, 0).addSecs(i).toString("H:mm:ss"));
    load(times);
    ShowLoadedData(env.state, env.platform, view, "2019/05/10");
    EXPECT_EQ(chart.pointCount(1), 40000);
    EXPECT_EQ(grid.rowCount(), 40000);
    EXPECT_EQ(cell(40000, 1), "11:06:39");
    EXPECT_NEAR(chart.bottomMaximum(), On(2019, 5, 10, 11, 6, 39), kTolerance);
}

}  // namespace
