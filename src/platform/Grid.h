#pragma once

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
    // Column widths that show every heading whole.
    void fitColumnsToHeadings();

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();

    GridModel* m_model = nullptr;
};

}  // namespace tarvelo
