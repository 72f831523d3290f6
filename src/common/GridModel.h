#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace tarvelo {

// The data behind a Grid: a number of rows and columns, counted from 1 as the program speaks of
// them, with a heading row 0 shown as the grid's header. A subclass says what a cell holds.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(int columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    virtual void setRowCount(int rows);
    void setColumnCount(int columns);
    // Heading of a column (1-based); CR LF in the text breaks the line.
    void setHeading(int column, const QString& text);
    QString heading(int column) const;

    // Text of a cell, row and column 1-based.
    virtual QString cellText(int row, int column) const = 0;
    virtual Qt::Alignment cellAlignment(int column) const;

protected:
    // Rows whose cells have new contents.
    void rowsChanged(int firstRow, int lastRow);

private:
    int m_rows = 0;
    int m_columns;
    QStringList m_headings;
};

}  // namespace tarvelo
