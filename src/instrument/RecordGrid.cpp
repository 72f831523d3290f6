/*
 * Displays a table whose selection is made by its own mouse handlers, with Qt's selection mode
 * switched off. Rows and cell columns count from 1 for callers and are shifted to the model's
 * zero-based indexes here. A left press on a row selects, moves the current cell and sets
 * m_pressed; the release that follows reports the result through the released signal. Headings
 * must be set before row texts, because they fix the column count.
 */
#include "instrument/RecordGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace tarvelo {

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    // The view itself selects nothing; the mouse rule below does.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
}

void RecordGrid::setHeadings(const QStringList& headings)
{
    m_model.setColumnCount(static_cast<int>(headings.size()));
    m_model.setHorizontalHeaderLabels(headings);
}

void RecordGrid::setRowCount(int count)
{
    // Removing the rows first drops their old items; resizing alone would keep the texts of the
    // rows that remain.
    m_model.removeRows(0, m_model.rowCount());
    m_model.setRowCount(std::max(count, 0));
    m_anchor = 1;
}

void RecordGrid::setRowTexts(int row, const QStringList& texts)
{
    // Texts beyond the column count set by the headings are dropped.
    for (int column = 0; column < texts.size() && column < m_model.columnCount(); ++column) {
        auto* item = new QStandardItem(texts[column]);
        item->setEditable(false);
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        m_model.setItem(row - 1, column, item);
    }
}

QString RecordGrid::cellText(int row, int column) const
{
    // A position outside the table gives an invalid index and so an empty string.
    return m_model.index(row - 1, column - 1).data().toString();
}

int RecordGrid::selectedRowCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int RecordGrid::activeRow() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void RecordGrid::setActiveRow(int row)
{
    const QModelIndex index = m_model.index(row - 1, 0);
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

bool RecordGrid::isRowSelected(int row) const
{
    return selectionModel()->isRowSelected(row - 1, QModelIndex());
}

void RecordGrid::selectRows(int first, int last, QItemSelectionModel::SelectionFlags flags)
{
    const QItemSelection rows(m_model.index(first - 1, 0), m_model.index(last - 1, m_model.columnCount() - 1));
    selectionModel()->select(rows, flags | QItemSelectionModel::Rows);
}

void RecordGrid::mousePressEvent(QMouseEvent* event)
{
    // Cleared first, so a press with another button, beside the rows or on a row already marked by
    // Ctrl leaves nothing for the release to report.
    m_pressed = false;
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    const int row = index.row() + 1;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        // Rows 3 then Shift 7 selects 3 to 7; a further Shift-click on 1 selects 1 to 3, since the
        // anchor is still 3.
        const int anchor = std::clamp(m_anchor, 1, m_model.rowCount());
        selectRows(std::min(anchor, row), std::max(anchor, row), QItemSelectionModel::ClearAndSelect);
    } else if (modifiers & Qt::ControlModifier) {
        // Taking a row out again would leave the records to read and the marked rows apart.
        if (isRowSelected(row)) return;
        selectRows(row, row, QItemSelectionModel::Select);
    } else {
        selectRows(row, row, QItemSelectionModel::ClearAndSelect);
    }
    // NoUpdate moves the current cell without disturbing the selection just made, so activeRow()
    // gives the pressed row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // A range or an added row leaves the anchor where it was.
    if (selectedRowCount() == 1) m_anchor = row;
    m_pressed = true;
    m_shiftPressed = modifiers.testFlag(Qt::ShiftModifier);
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double-click here, so it needs the same handling for its
    // release to be reported.
    mousePressEvent(event);
}

void RecordGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with a button held stop here, before the base class can treat them as a drag.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    // The Shift key of the press made the selection, whether or not it is still held.
    emit released(selectedRowCount(), activeRow(), m_shiftPressed);
}

}  // namespace tarvelo

#include "moc_RecordGrid.cpp"
