#include "widgets/Grid.h"

#include "common/GridModel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace tarvelo {
namespace {

constexpr int kRowPadding = 6;
constexpr int kCellPadding = 16;

}  // namespace

Grid::Grid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // Fixed heights keep tens of thousands of rows cheap: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fitRowHeight();
}

void Grid::setGridModel(GridModel* model)
{
    m_model = model;
    setModel(model);
}

void Grid::setRowCount(int rows)
{
    if (m_model) m_model->setRowCount(rows);
}

int Grid::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

void Grid::setFirstVisibleRow(int row)
{
    if (!m_model || row < 1 || row > m_model->rowCount()) return;
    // The scroll range follows a change of the row count only at the next layout; measuring the
    // headers again for every row would cost more than the row itself.
    if (verticalScrollBar()->maximum() < row - 1) {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    verticalScrollBar()->setValue(row - 1);
}

int Grid::firstVisibleRow() const
{
    return verticalScrollBar()->value() + 1;
}

void Grid::fitColumns(const QStringList& widestValues)
{
    m_widestValues = widestValues;
    refitColumns();
}

void Grid::refitColumns()
{
    if (!m_model) return;
    const QFontMetrics values(font());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int valueWidth =
            column < m_widestValues.size() ? values.horizontalAdvance(m_widestValues[column]) + kCellPadding : 0;
        setColumnWidth(column, std::max(horizontalHeader()->sectionSizeHint(column), valueWidth));
    }
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    fitRowHeight();
    // The header follows the table's font, so headings and values need their widths again.
    horizontalHeader()->setFont(font());
    refitColumns();
}

void Grid::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
}

}  // namespace tarvelo

#include "moc_Grid.cpp"
