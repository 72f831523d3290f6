/*
 * Checks what the data grid shows for the measurement table: headings, number formats, scrolling
 * and empty cells. fill() only writes the table; after resetTable has set the number of rows,
 * samples appear once the view or its model is told to show them. Cells are read from the table in
 * the shared state when asked for, so a test can replace the table and read the same cell again.
 */
#include "views/MainViews.h"

#include "views/ChartLayout.h"
#include "measure/MeasurementTableModel.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class GridTest : public ::testing::Test, protected MainViews {
protected:
    // Counts from 1 like the samples, while the model's index counts from 0.
    QString cell(int row, int column) const
    {
        return grid.model()->data(grid.model()->index(row - 1, column - 1)).toString();
    }
    QString heading(int column) const { return grid.model()->headerData(column - 1, Qt::Horizontal).toString(); }

    // Samples 1..n: 10:00:00 and every ten seconds after, 1000 + i CPM, i / 100 mg/m3.
    void fill(int n)
    {
        MeasurementTable& t = env.state.Table;
        t.Allocate(n);
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            t.TimeData[k] = QTime(10, 0, 0).addSecs(10 * (i - 1)).toString("HH:mm:ss");
            t.RelativeCData[k] = 1000 + i;
            t.MassCData[k] = i / 100.0;
            // Four decimals turn this into 0.0012, and three turn the mass sum of about 0.50003
            // into 0.5, since trailing zeros are dropped.
            t.MassTWAData[k] = 0.0012 + 1.0 / 3e5;  // a running mean with many digits
            t.MassSTELData[k] = 0.15;
            t.RelativeIntegratedData[k] = 1e6 + i;
            t.MassIntegratedData[k] = 0.5 + 1.0 / 3e4;
        }
        t.DataCount = n;
    }
};

TEST_F(GridTest, ShowsTheHeadingsInTheHeaderWithTheirLineBreaks)
{
    ApplyChartLayout(env.state, chart, grid, env.clock);
    EXPECT_EQ(heading(1), "Time");
    EXPECT_EQ(heading(2), "Relative Concentration\n[CPM]");
    EXPECT_EQ(heading(3), "Mass Concentration(C)\n[mg/m3]");
    EXPECT_EQ(heading(4), "Mass Concentration[mg/m3]\n(TWA)");
    EXPECT_EQ(heading(5), "Mass Concentration[mg/m3]\n(STEL)");
    EXPECT_EQ(heading(6), "Relative Concentration\n(Integrated value)\n[CPM]");
    EXPECT_EQ(heading(7), "Mass Concentration\n(Integrated value)\n[mg/m3]");
    EXPECT_EQ(grid.model()->columnCount(), 7);
    EXPECT_EQ(grid.rowCount(), 10);
    EXPECT_EQ(cell(1, 1), "");
    // A QFont's family() is the name asked for, so this holds even where the face is not
    // installed.
    EXPECT_EQ(grid.font().family(), "MS PGothic");

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_GE(grid.horizontalHeader()->height(), 3 * grid.horizontalHeader()->fontMetrics().height())
        << "three-line headings are shown whole";
}

TEST_F(GridTest, ShowsEachSampleInItsRowAndKeepsTheNewestInView)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    fill(20);
    view.resetTable(100);
    EXPECT_EQ(cell(1, 1), "") << "the table holds samples the grid has not been told about";
    // Rows are announced one at a time and in order; the last call has to scroll row 20 into view.
    for (qint32 i = 1; i <= 20; ++i) view.showTableRow(i);
    const QStringList row3{cell(3, 1), cell(3, 2), cell(3, 3), cell(3, 4), cell(3, 5), cell(3, 6), cell(3, 7)};
    EXPECT_EQ(row3, (QStringList{"10:00:20", "1003", "0.03", "0.0012", "0.15", "1000003", "0.5"}))
        << "averages with the data file's four decimals, the mass sum with three";
    EXPECT_EQ(cell(21, 1), "");
    EXPECT_EQ(grid.firstVisibleRow(), 15);
    EXPECT_EQ(grid.model()->headerData(19, Qt::Vertical).toInt(), 20) << "rows are numbered from 1";
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // The table still holds its 20 samples, so the reset must also forget how many rows were
    // shown.
    view.resetTable(100);
    EXPECT_EQ(cell(3, 2), "") << "a new measurement starts with empty rows";
    EXPECT_EQ(grid.rowCount(), 100);
}

TEST_F(GridTest, ReadsNothingBeyondTheTable)
{
    fill(2);
    view.resetTable(5);
    // Asks for more rows than there are samples, so the model has to respect the table's size as
    // well as the row count.
    view.tableModel().showRows(5);
    EXPECT_EQ(cell(2, 1), "10:00:10");
    EXPECT_EQ(cell(3, 1), "") << "row 3 has no entry in a table of two samples";
    env.state.Table = MeasurementTable{};
    EXPECT_EQ(cell(1, 1), "") << "an unallocated table";
}

}  // namespace
