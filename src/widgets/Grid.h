#pragma once

#include <QStringList>
#include <QTableView>

namespace tarvelo {

class GridModel;

// The data tables of the program: a read-only table whose header shows the model's heading row,
// scrolled by naming the first visible row.
class Grid final : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return m_model; }

    void setRowCount(int rows);
    int rowCount() const;
    // Rows are counted from 1; the grid cannot scroll past its last full page.
    void setFirstVisibleRow(int row);
    int firstVisibleRow() const;
    // Column widths that show every heading whole and the widest value each column is to hold
    // (one text a column, left to right); kept when the font changes.
    void fitColumns(const QStringList& widestValues);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
    void refitColumns();

    GridModel* m_model = nullptr;
    QStringList m_widestValues;
};

}  // namespace tarvelo
