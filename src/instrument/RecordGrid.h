#pragma once

#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>

namespace tarvelo {

// The readout's list of stored records, one row per record, rows numbered from 1. Rows are selected
// by the mouse alone: a click selects its row, a Shift-click the rows from the last single selection
// (row 1 at first) to it, a Ctrl-click adds a row. Dragging, the keyboard and a Ctrl-click on a row
// already selected change no selection, so the marked rows are always the ones that the selected-row
// count and the active row reported at each release describe, and "Send" reads what the user sees.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    void setHeadings(const QStringList& headings);
    // Empties the list and gives it count rows.
    void setRowCount(int count);
    void setRowTexts(int row, const QStringList& texts);
    QString cellText(int row, int column) const;

    int selectedRowCount() const;
    // The row of the current cell; 0 when there is none.
    int activeRow() const;
    // Makes row the current one and scrolls it into view; the selection stays.
    void setActiveRow(int row);

signals:
    // A left mouse button was released after a press on a row.
    void released(int selectedRows, int activeRow, bool shiftHeld);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isRowSelected(int row) const;
    void selectRows(int first, int last, QItemSelectionModel::SelectionFlags flags);

    QStandardItemModel m_model;
    int m_anchor = 1;
    bool m_pressed = false;
    bool m_shiftPressed = false;
};

}  // namespace tarvelo
