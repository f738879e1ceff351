#pragma once
// A table model over the dataset behind a data source, for grids.
//
//  - Rows are the rows the dataset has fetched so far; more are fetched as the view
//    scrolls to the end (canFetchMore / fetchMore), so opening a query of 100,000 rows
//    costs what one screenful costs. Nothing here reads every row, except a footer
//    summary (see DBGrid).
//  - The model follows the dataset: rows inserted, deleted or fetched, values posted or
//    being edited (the current row shows the values being edited), the current row
//    (currentRowChanged), opening, closing and anything else (reset).
//  - Columns are GridColumns; without any, every visible field is a column, titled with
//    its display label (rebuilt at each opening).
//  - Display text comes from the field (or the column's display format); the edit text
//    is the value as it is typed. setData() on a cell puts the dataset into edit (the
//    source's autoEdit) on that row and writes the field; a refused value is reported
//    through the action guard and setData() returns false.
//  - Row colours: hooks that answer for a row (an invalid colour: the grid's own).
#include "ui/data/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>

namespace db {
class DataSet;
class DataSource;
class Field;
class RecordView;
} // namespace db

namespace ui {

// A colour for a row of the dataset, read through a view of that row.
using RowColor = std::function<QColor(const db::RecordView &row)>;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw value of a cell (QVariant of the field's type; invalid for null).
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    db::DataSource *dataSource() const;
    void setDataSource(db::DataSource *source);
    // The dataset behind the source while the source is enabled; nullptr otherwise.
    db::DataSet *dataSet() const;

    // Empty: every visible field, as the dataset opens.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    bool defaultColumns() const { return m_defaultColumns; }
    const GridColumn &column(int column) const { return m_columns[column]; }
    // For changing a column in place; call columnChanged() afterwards.
    GridColumn &column(int column) { return m_columns[column]; }
    void columnChanged(int column);
    // The column showing the field (by name, without regard to case); -1 when none.
    int columnOfField(const QString &fieldName) const;
    // The field of a column; nullptr when the dataset has no such field.
    db::Field *fieldOf(int column) const;

    // No cell can be edited.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Whether a cell could be edited now (grid, column, field and dataset allow it).
    bool canEdit(const QModelIndex &index) const;

    void setRowTextColor(RowColor color) { m_rowTextColor = std::move(color); }
    void setRowBackground(RowColor color) { m_rowBackground = std::move(color); }

    // Rows asked of the dataset each time the view wants more (or half the rows already
    // fetched, when that is more).
    int fetchBatch() const { return m_fetchBatch; }
    void setFetchBatch(int rows) { m_fetchBatch = std::max(1, rows); }

    // The dataset's current row (-1 when none).
    int currentRow() const;
    // True while the model passes a change of the dataset on to the views; a view's
    // current index moving meanwhile is not the user's doing.
    bool followingDataSet() const { return m_following > 0; }

    // The text a cell shows.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The dataset's current record moved (row -1: none).
    void currentRowChanged(int row);
    // Columns were set, rebuilt or changed; widths and visibility may differ.
    void columnsReset();

private:
    void connectDataSet();
    void disconnectDataSet();
    void resolveFields();
    void rebuildDefaultColumns();
    void resetFromDataSet();
    bool visibleRow(int row) const;
    QVariant cellValue(int row, int column) const;

    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void recordChanged(db::Field *field);
    void currentChanged(int row);

    QPointer<db::DataSource> m_source;
    QPointer<db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<QMetaObject::Connection> m_dataSetConnections;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex; // per column, -1 when the field is missing
    bool m_defaultColumns = true;
    bool m_readOnly = false;
    RowColor m_rowTextColor;
    RowColor m_rowBackground;
    int m_rows = 0;
    int m_fetchBatch = 256;
    int m_following = 0;
    bool m_inserting = false;
    bool m_removing = false;
    bool m_outOfStep = false;
};

} // namespace ui
