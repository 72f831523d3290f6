#include "measure/MeasurementTableModel.h"

#include "common/ApplicationState.h"
#include "common/NumberText.h"

#include <algorithm>

namespace tarvelo {

MeasurementTableModel::MeasurementTableModel(const MeasurementTable& table, QObject* parent)
    : GridModel(kColumns, parent), m_table(table)
{
}

void MeasurementTableModel::setRowCount(int rows)
{
    m_shownRows = std::min(m_shownRows, std::max(rows, 0));
    GridModel::setRowCount(rows);
}

void MeasurementTableModel::showRow(int i)
{
    if (i < 1) return;
    m_shownRows = std::max(m_shownRows, i);
    rowsChanged(i, i);
}

void MeasurementTableModel::showRows(int count)
{
    m_shownRows = std::max(count, 0);
    rowsChanged(1, rowCount());
}

void MeasurementTableModel::clearRows()
{
    m_shownRows = 0;
    rowsChanged(1, rowCount());
}

QString MeasurementTableModel::cellText(int row, int column) const
{
    if (row > m_shownRows || row > m_table.Capacity()) return {};
    const auto i = static_cast<std::size_t>(row);
    switch (column) {
        case 1:
            return m_table.TimeData[i].toString();
        case 2:
            return GeneralNumberForm(m_table.RelativeCData[i]);
        case 3:
            return GeneralNumberForm(m_table.MassCData[i]);
        // The averages and the mass sum show the decimals the data file keeps of them, not the
        // sixteen digits of a running mean.
        case 4:
            return FixedDecimalsForm(m_table.MassTWAData[i], 4);
        case 5:
            return FixedDecimalsForm(m_table.MassSTELData[i], 4);
        case 6:
            return GeneralNumberForm(m_table.RelativeIntegratedData[i]);
        case 7:
            return FixedDecimalsForm(m_table.MassIntegratedData[i], 3);
        default:
            return {};
    }
}

Qt::Alignment MeasurementTableModel::cellAlignment(int column) const
{
    // Numbers line up on the right, the time text on the left.
    return (column == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

}  // namespace tarvelo

#include "moc_MeasurementTableModel.cpp"
