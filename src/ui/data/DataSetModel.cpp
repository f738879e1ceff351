#include "ui/data/DataSetModel.h"

#include "db/Conversions.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/FormatDateTime.h"
#include "db/FormatFloat.h"
#include "ui/ActionGuard.h"
#include "ui/data/FieldLink.h"

#include <QBrush>
#include <QHash>

namespace ui {

namespace {

// A value in a format other than the field's own.
QString formatWith(const db::Field &field, const QString &format, const QVariant &value)
{
    if (!value.isValid())
        return QString();
    switch (field.dataType()) {
    case db::FieldType::Float:
    case db::FieldType::Integer: return db::formatFloat(format, value.toDouble());
    case db::FieldType::Date:
        return db::formatDateTime(format, db::localDateTime(value.toDate(), QTime(0, 0)));
    case db::FieldType::DateTime: return db::formatDateTime(format, value.toDateTime());
    case db::FieldType::Boolean: {
        const QStringList names = format.split(QLatin1Char(';'));
        if (names.size() == 2)
            return value.toBool() ? names[0] : names[1];
        return field.textOf(value);
    }
    default: return field.textOf(value);
    }
}

// A hook's colour; a failing hook paints nothing special rather than break the painting.
QVariant hookColor(const RowColor &hook, const db::DataSet &ds, int row)
{
    if (!hook)
        return QVariant();
    try {
        const QColor color = hook(db::RecordView(ds, row));
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    } catch (...) {
        return QVariant();
    }
}

} // namespace

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel()
{
    disconnectDataSet();
}

db::DataSource *DataSetModel::dataSource() const
{
    return m_source.data();
}

db::DataSet *DataSetModel::dataSet() const
{
    return m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
}

void DataSetModel::setDataSource(db::DataSource *source)
{
    if (m_source == source)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        m_sourceConnections << connect(source, &db::DataSource::dataSetChanged, this, [this] {
            connectDataSet();
            resetFromDataSet();
        });
        // Enabling or disabling the source shows or hides the rows.
        m_sourceConnections << connect(source, &db::DataSource::stateChanged, this, [this] {
            if (dataSet() != m_dataSet.data()) {
                connectDataSet();
                resetFromDataSet();
            }
        });
        m_sourceConnections << connect(source, &QObject::destroyed, this, [this] {
            m_sourceConnections.clear();
            connectDataSet();
            resetFromDataSet();
        });
    }
    connectDataSet();
    resetFromDataSet();
}

void DataSetModel::disconnectDataSet()
{
    for (const QMetaObject::Connection &c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    m_dataSet = nullptr;
}

void DataSetModel::connectDataSet()
{
    disconnectDataSet();
    db::DataSet *ds = dataSet();
    m_dataSet = ds;
    if (!ds)
        return;
    auto reset = [this] { resetFromDataSet(); };
    m_dataSetConnections << connect(ds, &db::DataSet::opened, this, reset);
    m_dataSetConnections << connect(ds, &db::DataSet::closed, this, reset);
    m_dataSetConnections << connect(ds, &db::DataSet::layoutChanged, this, reset);
    m_dataSetConnections << connect(ds, &db::DataSet::rowsAboutToBeInserted, this, &DataSetModel::rowsAboutToBeInserted);
    m_dataSetConnections << connect(ds, &db::DataSet::rowsInserted, this, &DataSetModel::rowsInserted);
    m_dataSetConnections << connect(ds, &db::DataSet::rowsAboutToBeRemoved, this, &DataSetModel::rowsAboutToBeRemoved);
    m_dataSetConnections << connect(ds, &db::DataSet::rowsRemoved, this, &DataSetModel::rowsRemoved);
    m_dataSetConnections << connect(ds, &db::DataSet::recordChanged, this, &DataSetModel::recordChanged);
    m_dataSetConnections << connect(ds, &db::DataSet::currentChanged, this, &DataSetModel::currentChanged);
    m_dataSetConnections << connect(ds, &db::DataSet::stateChanged, this, [this] {
        // Entering or leaving edit changes what the current row may show.
        recordChanged(nullptr);
    });
    m_dataSetConnections << connect(ds, &QObject::destroyed, this, [this] {
        m_dataSetConnections.clear();
        m_dataSet = nullptr;
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
}

void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_defaultColumns = columns.isEmpty();
    if (m_defaultColumns)
        rebuildDefaultColumns();
    resolveFields();
    endResetModel();
    Q_EMIT columnsReset();
    Q_EMIT currentRowChanged(currentRow());
}

void DataSetModel::columnChanged(int column)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    if (const db::DataSet *ds = m_dataSet.data()) {
        const db::Field *f = ds->findField(m_columns[column].fieldName);
        m_fieldIndex[column] = f ? f->index() : -1;
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rows - 1, column));
    Q_EMIT columnsReset();
}

int DataSetModel::columnOfField(const QString &fieldName) const
{
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_columns[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

db::Field *DataSetModel::fieldOf(int column) const
{
    const db::DataSet *ds = m_dataSet.data();
    if (!ds || column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[column] < 0)
        return nullptr;
    return ds->field(m_fieldIndex[column]);
}

void DataSetModel::rebuildDefaultColumns()
{
    // The order a title shows stays while its column does (a list read again in that order).
    QHash<QString, ColumnSort> sorts;
    for (const GridColumn &column : std::as_const(m_columns)) {
        if (column.sort != ColumnSort::None)
            sorts.insert(column.fieldName.toLower(), column.sort);
    }
    m_columns.clear();
    const db::DataSet *ds = m_dataSet.data();
    if (!ds)
        return;
    const QList<db::Field *> fields = ds->fields();
    for (const db::Field *f : fields) {
        if (f->visible()) {
            GridColumn column;
            column.fieldName = f->fieldName();
            column.sort = sorts.value(column.fieldName.toLower(), ColumnSort::None);
            m_columns << column;
        }
    }
}

void DataSetModel::resolveFields()
{
    m_fieldIndex.clear();
    const db::DataSet *ds = m_dataSet.data();
    for (const GridColumn &column : std::as_const(m_columns)) {
        const db::Field *f = ds ? ds->findField(column.fieldName) : nullptr;
        m_fieldIndex << (f ? f->index() : -1);
    }
}

void DataSetModel::resetFromDataSet()
{
    ++m_following;
    beginResetModel();
    const db::DataSet *ds = m_dataSet.data();
    const bool active = ds && ds->active();
    m_rows = active ? ds->fetchedCount() : 0;
    m_outOfStep = false;
    m_inserting = m_removing = false;
    if (m_defaultColumns && (active || m_columns.isEmpty()))
        rebuildDefaultColumns();
    resolveFields();
    endResetModel();
    --m_following;
    if (m_defaultColumns)
        Q_EMIT columnsReset();
    Q_EMIT currentRowChanged(currentRow());
}

void DataSetModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {});
}

int DataSetModel::currentRow() const
{
    const db::DataSet *ds = m_dataSet.data();
    if (!ds || !ds->active())
        return -1;
    const int row = ds->currentRow();
    return row < m_rows ? row : -1;
}

bool DataSetModel::visibleRow(int row) const
{
    const db::DataSet *ds = m_dataSet.data();
    return ds && ds->active() && row >= 0 && row < m_rows && row < ds->fetchedCount();
}

QVariant DataSetModel::cellValue(int row, int column) const
{
    if (!visibleRow(row) || column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[column] < 0)
        return QVariant();
    return m_dataSet->cellValue(row, m_fieldIndex[column]);
}

QString DataSetModel::displayText(int row, int column) const
{
    const db::Field *f = fieldOf(column);
    if (!f || !visibleRow(row))
        return QString();
    const QVariant value = cellValue(row, column);
    const QString &format = m_columns[column].displayFormat;
    QString text = format.isEmpty() ? f->textOf(value) : formatWith(*f, format, value);
    if (f->dataType() == db::FieldType::Memo || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !visibleRow(index.row()))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return displayText(row, column);
    case Qt::EditRole: {
        const db::Field *f = fieldOf(column);
        return f ? fieldEditText(*f, cellValue(row, column)) : QString();
    }
    case ValueRole: return cellValue(row, column);
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = m_columns[column].alignment;
        if (alignment == Qt::Alignment()) {
            const db::Field *f = fieldOf(column);
            alignment = f ? f->alignment() : (Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return QVariant::fromValue(alignment);
    }
    case Qt::ForegroundRole: return hookColor(m_rowTextColor, *m_dataSet, row);
    case Qt::BackgroundRole: {
        if (m_columns[column].color.isValid())
            return QBrush(m_columns[column].color);
        return hookColor(m_rowBackground, *m_dataSet, row);
    }
    default: return QVariant();
    }
}

bool DataSetModel::canEdit(const QModelIndex &index) const
{
    if (!index.isValid() || m_readOnly || !visibleRow(index.row()))
        return false;
    const GridColumn &column = m_columns[index.column()];
    const db::Field *f = fieldOf(index.column());
    const db::DataSet *ds = m_dataSet.data();
    if (column.readOnly || !f || f->readOnly() || f->isCalculated() || f->dataType() == db::FieldType::Blob)
        return false;
    return ds->canModify() && (ds->isEditing() || m_source->autoEdit());
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !canEdit(index))
        return false;
    const int row = index.row();
    const int column = index.column();
    return guarded([&] {
        db::DataSet *ds = m_dataSet.data();
        if (ds->currentRow() != row)
            ds->moveBy(row - ds->currentRow());
        if (ds->currentRow() != row || !m_source->edit())
            throw db::Abort();
        db::Field *f = fieldOf(column);
        if (!f)
            throw db::Abort();
        // A value that does not convert is refused naming the column as its title shows it.
        f->setTypedValue(value, headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    });
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (canEdit(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole: {
        if (!column.title.isEmpty())
            return column.title;
        const db::Field *f = fieldOf(section);
        return f ? f->displayLabel() : column.fieldName;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(column.titleAlignment);
    default: return QVariant();
    }
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    const db::DataSet *ds = m_dataSet.data();
    return !parent.isValid() && ds && !m_outOfStep && ds->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    db::DataSet *ds = m_dataSet.data();
    if (parent.isValid() || !ds)
        return;
    // Each batch is at least half the rows there are, so that dragging the scroll bar to
    // its end again and again reaches the end of a long result in a few steps.
    guarded([&] { ds->fetchMore(std::max(m_fetchBatch, m_rows / 2)); });
}

// ---- following the dataset --------------------------------------------------------------

void DataSetModel::rowsAboutToBeInserted(int first, int last)
{
    if (m_outOfStep || first < 0 || first > m_rows || last < first) {
        m_outOfStep = true;
        return;
    }
    ++m_following;
    m_inserting = true;
    beginInsertRows(QModelIndex(), first, last);
}

void DataSetModel::rowsInserted(int first, int last)
{
    if (!m_inserting) {
        if (m_outOfStep)
            resetFromDataSet();
        return;
    }
    m_inserting = false;
    m_rows += last - first + 1;
    endInsertRows();
    --m_following;
}

void DataSetModel::rowsAboutToBeRemoved(int first, int last)
{
    if (m_outOfStep || first < 0 || last >= m_rows || last < first) {
        m_outOfStep = true;
        return;
    }
    ++m_following;
    m_removing = true;
    beginRemoveRows(QModelIndex(), first, last);
}

void DataSetModel::rowsRemoved(int first, int last)
{
    if (!m_removing) {
        if (m_outOfStep)
            resetFromDataSet();
        return;
    }
    m_removing = false;
    m_rows -= last - first + 1;
    endRemoveRows();
    --m_following;
}

void DataSetModel::recordChanged(db::Field *)
{
    const int row = currentRow();
    if (row < 0 || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::currentChanged(int)
{
    // Told every time: after an insert the same row number is another record.
    Q_EMIT currentRowChanged(currentRow());
}

} // namespace ui
