#pragma once

#include "common/GridModel.h"

namespace tarvelo {

struct MeasurementTable;

// The main window's data table read straight from the measurement table: time, relative
// concentration, mass concentration, TWA, STEL and the two integrated values. Rows 1 to
// shownRows() show samples 1 to shownRows(); the others are empty.
class MeasurementTableModel final : public GridModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 7;

    explicit MeasurementTableModel(const MeasurementTable& table, QObject* parent = nullptr);

    void setRowCount(int rows) override;
    // Row i now shows sample i.
    void showRow(int i);
    void showRows(int count);
    // Every cell empty again.
    void clearRows();
    int shownRows() const { return m_shownRows; }

    QString cellText(int row, int column) const override;
    Qt::Alignment cellAlignment(int column) const override;

private:
    const MeasurementTable& m_table;
    int m_shownRows = 0;
};

}  // namespace tarvelo
