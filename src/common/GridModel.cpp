/*
 * Translates between Qt's indexes, counted from 0, and the 1-based rows and columns that
 * cellText(), cellAlignment() and the headings take. Cell texts are not stored here: data() asks
 * the subclass each time, so a subclass whose contents change calls rowsChanged() to have the
 * views ask again. Row and column counts change only between Qt's begin and end calls, which keep
 * attached views in step.
 */
#include "common/GridModel.h"

#include <algorithm>

namespace tarvelo {

GridModel::GridModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row() + 1, index.column() + 1);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cellAlignment(index.column() + 1));
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    return heading(section + 1);
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows > m_rows) {
        // Qt wants the first and last new row, counted from 0: growing from 3 rows to 5 announces
        // 3 and 4.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void GridModel::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_columns) return;
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridModel::setHeading(int column, const QString& text)
{
    if (column < 1) return;
    while (m_headings.size() < column) m_headings.append(QString());
    m_headings[column - 1] = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

QString GridModel::heading(int column) const
{
    return column >= 1 && column <= m_headings.size() ? m_headings[column - 1] : QString();
}

Qt::Alignment GridModel::cellAlignment(int) const
{
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void GridModel::rowsChanged(int firstRow, int lastRow)
{
    // Clamping lets a caller name rows outside the table: with 5 rows, 0 to 9 becomes 1 to 5, sent
    // as indexes 0 to 4.
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_rows);
    if (firstRow > lastRow || m_columns == 0) return;
    emit dataChanged(index(firstRow - 1, 0), index(lastRow - 1, m_columns - 1), {Qt::DisplayRole});
}

}  // namespace tarvelo

#include "moc_GridModel.cpp"
