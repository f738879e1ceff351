#include "db/DataSet.h"

#include "db/Errors.h"
#include "db/PgValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// Rows asked for at a time by a forward-only reading.
constexpr int kForwardRun = 512;

DatabaseError uniDirectionalError()
{
    return DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados unidirecional."));
}

} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// ---- life ----------------------------------------------------------------------------------

void DataSet::open()
{
    if (active())
        return;
    doEvent(beforeOpen);
    clearRecords();
    try {
        internalOpen();
    } catch (...) {
        try {
            internalClose();
        } catch (...) {
        }
        clearRecords();
        throw;
    }
    m_cur = 0;
    m_bof = true;
    m_state = DataSetState::Browse;
    m_eof = isEmpty();
    clearFieldFlags();
    if (m_disableCount == 0) {
        Q_EMIT stateChanged(m_state);
        Q_EMIT opened();
        Q_EMIT currentChanged(currentRow());
    }
    doEvent(afterOpen);
    if (!isEmpty())
        doEvent(afterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    doEvent(beforeClose);
    internalClose();
    clearRecords();
    m_state = DataSetState::Inactive;
    clearFieldFlags();
    if (m_disableCount == 0) {
        Q_EMIT stateChanged(m_state);
        Q_EMIT closed();
    }
    doEvent(afterClose);
}

void DataSet::closeQuietly()
{
    if (!active())
        return;
    try {
        internalClose();
    } catch (...) {
    }
    clearRecords();
    m_state = DataSetState::Inactive;
}

void DataSet::setActive(bool value)
{
    if (value)
        open();
    else
        close();
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    const int row = m_uniDirectional ? 0 : currentRow();
    disableControls();
    try {
        internalRefresh();
    } catch (...) {
        if (!active())
            clearRecords();
        enableControls();
        throw;
    }
    if (row > 0)
        ensureRow(row);
    m_cur = std::clamp(row, 0, std::max(0, int(m_order.size()) - 1));
    m_bof = m_eof = m_order.empty();
    clearFieldFlags();
    enableControls();
}

void DataSet::setUniDirectional(bool uniDirectional)
{
    if (uniDirectional == m_uniDirectional)
        return;
    if (active())
        throw DatabaseError(QStringLiteral("Não é possível mudar o modo de leitura com o conjunto de dados aberto."));
    m_uniDirectional = uniDirectional;
}

void DataSet::checkTwoWay() const
{
    if (m_uniDirectional)
        throw uniDirectionalError();
}

void DataSet::checkActive() const
{
    if (!active())
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
}

void DataSet::clearRecords()
{
    m_order.clear();
    m_dropped = 0;
    m_overlays.clear();
    m_log.clear();
    m_cur = 0;
    m_bof = true;
    m_eof = true;
    m_edit.clear();
    m_modified = false;
    m_insertedAt = -1;
    m_rowBeforeInsert = -1;
    m_nextNewId = kNewRecord;
}

void DataSet::doEvent(const Event &event)
{
    if (event)
        event(*this);
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

// ---- fields --------------------------------------------------------------------------------

QList<Field *> DataSet::fields() const
{
    QList<Field *> list;
    list.reserve(qsizetype(m_fields.size()));
    for (const auto &field : m_fields)
        list.append(field.get());
    return list;
}

Field *DataSet::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw DatabaseError(QStringLiteral("Índice de campo fora dos limites: %1.").arg(index));
    return m_fields[std::size_t(index)].get();
}

Field *DataSet::findField(const QString &name) const
{
    // Names compare unit by unit with case folded, so names of another length never match;
    // the length test spares the folding for most of a wide query's fields.
    for (const auto &field : m_fields) {
        const QString &fieldName = field->fieldName();
        if (fieldName.size() == name.size() && fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field *DataSet::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    QString message = QStringLiteral("Campo '%1' não encontrado").arg(name);
    if (!objectName().isEmpty())
        message += QStringLiteral(" em %1").arg(objectName());
    throw DatabaseError(message + QLatin1Char('.'));
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names << field->fieldName();
    return names;
}

Field *DataSet::defineField(const QString &name, FieldType type, int size, bool required)
{
    if (active())
        throw DatabaseError(QStringLiteral("Não é possível definir campos com o conjunto de dados aberto."));
    if (findField(name))
        throw DatabaseError(QStringLiteral("Campo '%1' já existe.").arg(name));
    auto field = std::make_unique<Field>(this, name, type, size, FieldKind::Data);
    field->m_definedByCode = true;
    field->setRequired(required);
    field->m_index = int(m_fields.size());
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

void DataSet::removeFields()
{
    if (active())
        throw DatabaseError(QStringLiteral("Não é possível alterar os campos com o conjunto de dados aberto."));
    m_columnFields.clear();
    m_columnCount = 0;
    m_fields.clear();
}

Field *DataSet::addCalculatedField(const QString &name, FieldType type, int size)
{
    if (findField(name))
        throw DatabaseError(QStringLiteral("Campo '%1' já existe.").arg(name));
    auto field = std::make_unique<Field>(this, name, type, size, FieldKind::Calculated);
    field->m_definedByCode = true;
    field->m_index = int(m_fields.size());
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

void DataSet::setColumns(const std::vector<ColumnDef> &columns)
{
    auto inColumns = [&columns](const QString &name) {
        return std::any_of(columns.begin(), columns.end(), [&name](const ColumnDef &column) {
            return column.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // Fields defined by code must be in the result.
    for (const auto &field : m_fields) {
        if (!field->isCalculated() && field->m_definedByCode && !inColumns(field->fieldName()))
            throw DatabaseError(QStringLiteral("Campo '%1' não encontrado no resultado.").arg(field->fieldName()));
    }
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    m_columnFields.clear();
    for (const ColumnDef &column : columns) {
        std::unique_ptr<Field> field;
        for (auto &candidate : old) {
            if (candidate && !candidate->isCalculated()
                && candidate->fieldName().compare(column.name, Qt::CaseInsensitive) == 0) {
                field = std::move(candidate);
                break;
            }
        }
        if (!field) {
            field = std::make_unique<Field>(this, column.name, column.type, column.size, FieldKind::Data);
        } else {
            field->m_type = column.type;
            field->m_size = column.size;
        }
        field->m_column = int(m_columnFields.size());
        field->m_index = int(m_fields.size());
        m_columnFields.push_back(field.get());
        m_fields.push_back(std::move(field));
    }
    m_columnCount = int(m_columnFields.size());
    // Calculated fields follow the columns; fields of columns that are gone go with them.
    for (auto &field : old) {
        if (field && field->isCalculated()) {
            field->m_index = int(m_fields.size());
            m_fields.push_back(std::move(field));
        }
    }
}

void DataSet::clearFieldFlags()
{
    for (const auto &field : m_fields)
        field->m_modified = false;
}

QVariant DataSet::recordValue(RecId id, int column) const
{
    const auto it = m_overlays.find(id);
    if (it != m_overlays.end() && !it->second.values.empty())
        return it->second.values[std::size_t(column)];
    if (id & kNewRecord)
        return QVariant();
    return baseValue(id, column);
}

DataSet::Values DataSet::recordValues(RecId id) const
{
    Values values(static_cast<std::size_t>(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        values[std::size_t(c)] = recordValue(id, c);
    return values;
}

DataSet::Values DataSet::originalValues(RecId id) const
{
    const auto it = m_overlays.find(id);
    if (it != m_overlays.end() && !it->second.orig.empty())
        return it->second.orig;
    if (id & kNewRecord)
        return Values(std::size_t(m_columnCount));
    Values values(static_cast<std::size_t>(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        values[std::size_t(c)] = baseValue(id, c);
    return values;
}

const DataSet::Overlay *DataSet::overlay(RecId id) const
{
    const auto it = m_overlays.find(id);
    return it == m_overlays.end() ? nullptr : &it->second;
}

DataSet::Values DataSet::currentRecordValues() const
{
    return recordValues(m_order[std::size_t(m_cur)]);
}

QVariant DataSet::valueAt(int row, const Field &field) const
{
    if (field.isCalculated())
        return field.onCalc && row >= 0 ? field.onCalc(RecordView(*this, row)) : QVariant();
    if (field.m_column < 0 || row < 0)
        return QVariant();
    if (row == m_cur && isEditing() && !m_edit.empty())
        return m_edit[std::size_t(field.m_column)];
    if (!ensureRow(row))
        return QVariant();
    return recordValue(m_order[std::size_t(row)], field.m_column);
}

QVariant DataSet::currentValue(const Field &field) const
{
    if (!active() || m_order.empty())
        return QVariant();
    return valueAt(m_cur, field);
}

QVariant DataSet::currentOldValue(const Field &field) const
{
    if (!active() || m_order.empty())
        return QVariant();
    if (field.isCalculated())
        return currentValue(field);
    if (m_state == DataSetState::Insert)
        return QVariant();
    const RecId id = m_order[std::size_t(m_cur)];
    const auto it = m_overlays.find(id);
    if (it != m_overlays.end() && !it->second.orig.empty())
        return it->second.orig[std::size_t(field.m_column)];
    if (id & kNewRecord)
        return QVariant();
    return baseValue(id, field.m_column);
}

QVariant DataSet::cellValue(int row, int fieldIndex) const
{
    if (!active())
        return QVariant();
    return valueAt(row, *field(fieldIndex));
}

QString DataSet::cellText(int row, int fieldIndex) const
{
    const Field *f = field(fieldIndex);
    return f->textOf(cellValue(row, fieldIndex));
}

UpdateStatus DataSet::rowStatus(int row) const
{
    if (!active() || row < 0 || row >= int(m_order.size()))
        return UpdateStatus::Unmodified;
    if (row == m_cur && m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Overlay *o = overlay(m_order[std::size_t(row)]);
    return o ? o->status : UpdateStatus::Unmodified;
}

UpdateStatus DataSet::updateStatus() const
{
    return rowStatus(currentRow());
}

QVariant RecordView::value(const QString &fieldName) const
{
    return m_dataSet->valueAt(m_row, *m_dataSet->fieldByName(fieldName));
}

// ---- fetching ------------------------------------------------------------------------------

void DataSet::appendFetched(RecId firstId, int count)
{
    if (count <= 0)
        return;
    const int first = int(m_order.size());
    const bool tell = active() && m_disableCount == 0;
    if (tell)
        Q_EMIT rowsAboutToBeInserted(first, first + count - 1);
    for (int k = 0; k < count; ++k)
        m_order.push_back(firstId + RecId(k));
    if (tell)
        Q_EMIT rowsInserted(first, first + count - 1);
}

bool DataSet::ensureRow(int row) const
{
    auto *self = const_cast<DataSet *>(this);
    while (row >= int(m_order.size()) && !fetchedAll()) {
        const int wanted = std::max(64, row - int(m_order.size()) + 1);
        if (self->fetchRows(wanted) == 0)
            break;
    }
    return row < int(m_order.size());
}

void DataSet::fetchAll() const
{
    auto *self = const_cast<DataSet *>(this);
    while (!fetchedAll())
        self->fetchRows(std::numeric_limits<int>::max());
}

int DataSet::forwardTo(int target)
{
    while (target >= int(m_order.size()) && !fetchedAll()) {
        // The records up to the last one held are passed on the way: they are done with.
        const int reach = std::min(target, int(m_order.size()) - 1);
        if (reach > 0) {
            m_cur = reach;
            dropRowsBefore(reach);
            target -= reach;
        }
        if (fetchRows(std::max(kForwardRun, target - int(m_order.size()) + 1)) == 0)
            break;
    }
    return target < int(m_order.size()) ? target : -1;
}

void DataSet::dropRowsBefore(int row)
{
    row = std::min(row, int(m_order.size()) - 1); // the current record stays
    if (row <= 0)
        return;
    const bool tell = m_disableCount == 0;
    if (tell)
        Q_EMIT rowsAboutToBeRemoved(0, row - 1);
    m_order.erase(m_order.begin(), m_order.begin() + row);
    m_dropped += row;
    m_cur = std::max(0, m_cur - row);
    if (tell)
        Q_EMIT rowsRemoved(0, row - 1);
    releaseRowsBefore(m_order.front());
}

void DataSet::fetchMore(int rows)
{
    if (active() && !fetchedAll())
        fetchRows(std::max(1, rows));
}

// ---- navigation ----------------------------------------------------------------------------

bool DataSet::isEmpty() const
{
    return !active() || !ensureRow(0);
}

int DataSet::recNo() const
{
    return !active() || m_order.empty() ? 0 : m_dropped + m_cur + 1;
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    fetchAll();
    return m_dropped + int(m_order.size());
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (m_uniDirectional && (m_dropped > 0 || m_cur > 0))
        throw uniDirectionalError();
    doEvent(beforeScroll);
    ensureRow(0);
    m_cur = 0;
    m_bof = true;
    m_eof = m_order.empty();
    clearFieldFlags();
    notifyCurrent();
    doEvent(afterScroll);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    // A read that failed before is tried again from the start.
    if (readFailed() && !m_uniDirectional)
        refresh();
    doEvent(beforeScroll);
    if (m_uniDirectional) {
        // To the end, dropping the records passed on the way.
        while (!fetchedAll()) {
            const int reach = int(m_order.size()) - 1;
            if (reach > 0) {
                m_cur = reach;
                dropRowsBefore(reach);
            }
            if (fetchRows(kForwardRun) == 0)
                break;
        }
    }
    fetchAll();
    m_cur = std::max(0, int(m_order.size()) - 1);
    m_eof = true;
    m_bof = m_order.empty();
    clearFieldFlags();
    notifyCurrent();
    doEvent(afterScroll);
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance < 0)
        checkTwoWay();
    doEvent(beforeScroll);
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = false;
        m_eof = false;
        const int from = m_dropped + m_cur;
        int target = m_cur + distance;
        if (distance > 0) {
            const int at = m_uniDirectional ? forwardTo(target) : (ensureRow(target) ? target : -1);
            if (at < 0) {
                target = std::max(0, int(m_order.size()) - 1);
                m_eof = true;
            } else {
                target = at;
            }
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        const int moved = m_dropped + target - from;
        m_cur = target;
        // Rows fetched ahead without moving (a look at the next record) are passed too.
        if (m_uniDirectional && m_cur >= kForwardRun)
            dropRowsBefore(m_cur);
        if (moved != 0) {
            clearFieldFlags();
            notifyCurrent();
        }
        doEvent(afterScroll);
        return moved;
    }
    return 0;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_uniDirectional) {
        const int target = recNo - 1 - m_dropped;
        if (recNo >= 1 && target < m_cur)
            throw uniDirectionalError();
        const int at = recNo < 1 ? -1 : forwardTo(target);
        if (at < 0)
            throw DatabaseError(QStringLiteral("Registro não encontrado."));
        moveTo(at);
        return;
    }
    if (recNo < 1 || !ensureRow(recNo - 1))
        throw DatabaseError(QStringLiteral("Registro não encontrado."));
    moveTo(recNo - 1);
}

void DataSet::moveTo(int row)
{
    doEvent(beforeScroll);
    m_bof = false;
    m_eof = false;
    const bool moved = row != m_cur;
    m_cur = row;
    if (moved) {
        clearFieldFlags();
        notifyCurrent();
    }
    doEvent(afterScroll);
}

int DataSet::rowOf(RecId id) const
{
    if (id < m_order.size() && m_order[id] == id)
        return int(id);
    const auto it = std::find(m_order.begin(), m_order.end(), id);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

// ---- bookmarks -----------------------------------------------------------------------------

Bookmark DataSet::bookmark() const
{
    if (!active() || m_order.empty())
        return Bookmark();
    const RecId id = m_order[std::size_t(m_cur)];
    return Bookmark(reinterpret_cast<const char *>(&id), sizeof id);
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (!active() || bookmark.size() != qsizetype(sizeof(RecId)))
        return false;
    RecId id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    return rowOf(id) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw DatabaseError(QStringLiteral("Registro não encontrado."));
    RecId id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    const int row = rowOf(id);
    if (m_uniDirectional && row < m_cur)
        throw uniDirectionalError();
    moveTo(row);
}

// ---- locate --------------------------------------------------------------------------------

bool DataSet::matches(int row, const std::vector<Field *> &keys, const QVariantList &values,
                      LocateOptions options) const
{
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Field *key = keys[k];
        const QVariant have = valueAt(row, *key);
        const QVariant want = pg::coerce(key->dataType(), values[qsizetype(k)], key->displayLabel());
        if (!have.isValid() || !want.isValid()) {
            if (have.isValid() != want.isValid())
                return false;
            continue;
        }
        switch (key->dataType()) {
        case FieldType::Integer:
        case FieldType::Float:
            if (have.toDouble() != want.toDouble())
                return false;
            break;
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Boolean:
        case FieldType::Blob:
            if (have != want)
                return false;
            break;
        default: {
            const Qt::CaseSensitivity cs =
                options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString a = have.toString();
            const QString b = want.toString();
            if (options.testFlag(LocateOption::PartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                return false;
        }
        }
    }
    return true;
}

int DataSet::findRow(const QString &keyFields, const QVariant &keyValues, LocateOptions options, int *rowOut) const
{
    std::vector<Field *> keys;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back(fieldByName(name.trimmed()));
    QVariantList values;
    if (keys.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != qsizetype(keys.size()))
        throw DatabaseError(QStringLiteral("Número de valores diferente do número de campos em '%1'.").arg(keyFields));
    for (int row = 0; ensureRow(row); ++row) {
        if (matches(row, keys, values, options)) {
            *rowOut = row;
            return row;
        }
    }
    *rowOut = -1;
    return -1;
}

bool DataSet::locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    checkActive();
    checkTwoWay();
    checkBrowseMode();
    int row = -1;
    findRow(keyFields, keyValues, options, &row);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

QVariant DataSet::lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    checkActive();
    checkTwoWay();
    int row = -1;
    findRow(keyFields, keyValues, {}, &row);
    if (row < 0)
        return QVariant();
    const QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1)
        return valueAt(row, *fieldByName(names.front().trimmed()));
    QVariantList result;
    for (const QString &name : names)
        result << valueAt(row, *fieldByName(name.trimmed()));
    return result;
}

// ---- signals -------------------------------------------------------------------------------

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        emitLayoutChanged();
}

void DataSet::emitLayoutChanged()
{
    if (m_disableCount > 0)
        return;
    Q_EMIT layoutChanged();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(currentRow());
    Q_EMIT recordChanged(nullptr);
}

void DataSet::notifyCurrent()
{
    if (m_disableCount == 0) {
        Q_EMIT currentChanged(currentRow());
        Q_EMIT recordChanged(nullptr);
    }
}

void DataSet::notifyRecord(Field *field)
{
    if (m_disableCount == 0)
        Q_EMIT recordChanged(field);
}

void DataSet::notifyState()
{
    if (m_disableCount == 0)
        Q_EMIT stateChanged(m_state);
}

void DataSet::updateRecord()
{
    if (m_disableCount == 0)
        Q_EMIT updateRecordRequested();
}

} // namespace db
