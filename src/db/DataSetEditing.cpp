// Inserting, editing, posting, cancelling and deleting records, and the record cache that
// holds posted changes until they are applied (cached updates) or written at once.
#include "db/DataSet.h"

#include "db/Errors.h"
#include "db/PgValues.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

DatabaseError readOnlyError()
{
    return DatabaseError(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura."));
}

} // namespace

void DataSet::insertRow(int position, RecId id)
{
    const bool tell = m_disableCount == 0;
    if (tell)
        Q_EMIT rowsAboutToBeInserted(position, position);
    m_order.insert(m_order.begin() + position, id);
    if (tell)
        Q_EMIT rowsInserted(position, position);
}

void DataSet::removeRow(int position)
{
    const bool tell = m_disableCount == 0;
    if (tell)
        Q_EMIT rowsAboutToBeRemoved(position, position);
    m_order.erase(m_order.begin() + position);
    if (tell)
        Q_EMIT rowsRemoved(position, position);
}

void DataSet::checkBrowseMode()
{
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::insertAt(int position)
{
    m_rowBeforeInsert = m_order.empty() ? -1 : m_cur;
    const RecId id = m_nextNewId++;
    insertRow(position, id);
    m_cur = position;
    m_insertedAt = position;
    m_edit.assign(std::size_t(m_columnCount), QVariant());
    m_modified = false;
    m_bof = false;
    m_eof = false;
    clearFieldFlags();
    setState(DataSetState::Insert);
    notifyCurrent();
}

void DataSet::insert()
{
    checkBrowseMode();
    checkTwoWay();
    if (!canModify())
        throw readOnlyError();
    doEvent(beforeInsert);
    doEvent(beforeScroll);
    insertAt(m_order.empty() ? 0 : std::min(m_cur, int(m_order.size())));
    m_inNewRecord = true;
    try {
        doEvent(onNewRecord);
    } catch (...) {
        m_inNewRecord = false;
        removeRow(m_cur);
        m_cur = std::clamp(m_rowBeforeInsert, 0, std::max(0, int(m_order.size()) - 1));
        m_edit.clear();
        m_insertedAt = -1;
        m_bof = m_eof = m_order.empty();
        setState(DataSetState::Browse);
        notifyCurrent();
        throw;
    }
    m_inNewRecord = false;
    m_modified = false;
    doEvent(afterInsert);
    doEvent(afterScroll);
}

void DataSet::append()
{
    checkBrowseMode();
    checkTwoWay();
    if (!canModify())
        throw readOnlyError();
    doEvent(beforeInsert);
    doEvent(beforeScroll);
    fetchAll();
    insertAt(int(m_order.size()));
    m_inNewRecord = true;
    try {
        doEvent(onNewRecord);
    } catch (...) {
        m_inNewRecord = false;
        removeRow(m_cur);
        m_cur = std::clamp(m_rowBeforeInsert, 0, std::max(0, int(m_order.size()) - 1));
        m_edit.clear();
        m_insertedAt = -1;
        m_bof = m_eof = m_order.empty();
        setState(DataSetState::Browse);
        notifyCurrent();
        throw;
    }
    m_inNewRecord = false;
    m_modified = false;
    doEvent(afterInsert);
    doEvent(afterScroll);
}

void DataSet::edit()
{
    checkActive();
    checkTwoWay();
    if (isEditing())
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    if (!canModify())
        throw readOnlyError();
    doEvent(beforeEdit);
    m_edit = currentRecordValues();
    m_modified = false;
    setState(DataSetState::Edit);
    doEvent(afterEdit);
}

void DataSet::setCurrentValue(Field &field, const QVariant &input, const QString &caption)
{
    checkActive();
    if (field.isCalculated())
        throw DatabaseError(QStringLiteral("Campo calculado '%1' não pode ser modificado.").arg(field.fieldName()));
    if (field.readOnly())
        throw DatabaseError(QStringLiteral("Campo '%1' não pode ser modificado.").arg(field.fieldName()));
    if (!isEditing())
        throw DatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção."));
    QVariant value = pg::coerce(field.dataType(), input, caption.isEmpty() ? field.displayLabel() : caption);
    if (field.dataType() == FieldType::String && field.size() > 0 && value.isValid()) {
        const QString text = value.toString();
        if (text.size() > field.size())
            value = QVariant(text.left(field.size()));
    }
    if (field.onValidate) {
        field.m_pending = value;
        struct Reset {
            Field &f;
            ~Reset() { f.m_pending = QVariant(); }
        } reset{field};
        field.onValidate(field);
    }
    m_edit[std::size_t(field.m_column)] = value;
    if (!m_inNewRecord)
        m_modified = true;
    if (field.isBlob())
        field.m_modified = true;
    notifyRecord(&field);
    if (field.onChange)
        field.onChange(field);
}

void DataSet::post()
{
    checkActive();
    updateRecord();
    if (!isEditing())
        return;
    doEvent(beforePost);
    if (!isEditing())
        return; // the handler cancelled the record
    for (int c = 0; c < m_columnCount; ++c) {
        const Field *field = m_columnFields[std::size_t(c)];
        if (field->required() && !m_edit[std::size_t(c)].isValid())
            throw DatabaseError(QStringLiteral("Campo '%1' deve ter um valor.").arg(field->displayLabel()));
    }
    const RecId id = m_order[std::size_t(m_cur)];
    const bool inserting = m_state == DataSetState::Insert;
    if (cachedMode()) {
        Overlay &o = m_overlays[id];
        o.values = m_edit;
        if (inserting)
            o.status = UpdateStatus::Inserted;
        else if (o.status != UpdateStatus::Inserted)
            o.status = UpdateStatus::Modified;
        if (std::find(m_log.begin(), m_log.end(), id) == m_log.end())
            m_log.push_back(id);
    } else {
        writeRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify, m_edit,
                    inserting ? Values(std::size_t(m_columnCount)) : recordValues(id));
        Overlay &o = m_overlays[id];
        o.values = m_edit;
        o.orig = m_edit;
        o.status = UpdateStatus::Unmodified;
    }
    m_edit.clear();
    m_modified = false;
    m_insertedAt = -1;
    clearFieldFlags();
    setState(DataSetState::Browse);
    notifyRecord(nullptr);
    doEvent(afterPost);
}

void DataSet::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    doEvent(beforeCancel);
    if (!isEditing())
        return;
    if (m_state == DataSetState::Insert) {
        removeRow(m_cur);
        m_cur = std::clamp(m_rowBeforeInsert, 0, std::max(0, int(m_order.size()) - 1));
        m_bof = m_eof = m_order.empty();
    }
    m_edit.clear();
    m_modified = false;
    m_insertedAt = -1;
    clearFieldFlags();
    setState(DataSetState::Browse);
    notifyCurrent();
    doEvent(afterCancel);
}

void DataSet::deleteRecord()
{
    checkActive();
    checkTwoWay();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados vazio."));
    if (!canModify())
        throw readOnlyError();
    doEvent(beforeDelete);
    doEvent(beforeScroll);
    const RecId id = m_order[std::size_t(m_cur)];
    if (cachedMode()) {
        const auto it = m_overlays.find(id);
        if (it != m_overlays.end() && it->second.status == UpdateStatus::Inserted) {
            m_overlays.erase(it);
            m_log.erase(std::remove(m_log.begin(), m_log.end(), id), m_log.end());
        } else {
            Overlay &o = m_overlays[id];
            o.status = UpdateStatus::Deleted;
            o.deletedAt = m_cur;
            if (std::find(m_log.begin(), m_log.end(), id) == m_log.end())
                m_log.push_back(id);
        }
    } else {
        writeRecord(UpdateKind::Delete, Values(), recordValues(id));
        m_overlays.erase(id);
    }
    m_edit.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    removeRow(m_cur);
    if (m_cur >= int(m_order.size()) && !ensureRow(m_cur))
        m_cur = std::max(0, int(m_order.size()) - 1);
    m_bof = m_eof = m_order.empty();
    clearFieldFlags();
    notifyCurrent();
    doEvent(afterDelete);
    doEvent(afterScroll);
}

// ---- the record cache ----------------------------------------------------------------------

void DataSet::commitCache()
{
    for (const RecId id : m_log) {
        const auto it = m_overlays.find(id);
        if (it == m_overlays.end())
            continue;
        if (it->second.status == UpdateStatus::Deleted) {
            m_overlays.erase(it);
        } else {
            it->second.status = UpdateStatus::Unmodified;
            it->second.orig = it->second.values;
        }
    }
    m_log.clear();
}

void DataSet::cancelCache()
{
    if (isEditing())
        cancel();
    disableControls();
    for (auto logIt = m_log.rbegin(); logIt != m_log.rend(); ++logIt) {
        const RecId id = *logIt;
        const auto it = m_overlays.find(id);
        if (it == m_overlays.end())
            continue;
        Overlay &o = it->second;
        if (o.status == UpdateStatus::Inserted) {
            const int row = rowOf(id);
            if (row >= 0)
                removeRow(row);
            m_overlays.erase(it);
            continue;
        }
        if (o.status == UpdateStatus::Deleted)
            insertRow(std::clamp(o.deletedAt, 0, int(m_order.size())), id);
        if (o.orig.empty()) {
            m_overlays.erase(it);
        } else {
            o.values = o.orig;
            o.status = UpdateStatus::Unmodified;
        }
    }
    m_log.clear();
    m_cur = std::clamp(m_cur, 0, std::max(0, int(m_order.size()) - 1));
    m_bof = m_eof = m_order.empty();
    enableControls();
}

// ---- records read again --------------------------------------------------------------------

Bookmark DataSet::bookmarkOf(RecId id)
{
    return Bookmark(reinterpret_cast<const char *>(&id), sizeof id);
}

bool DataSet::recIdOf(const Bookmark &bookmark, RecId *id)
{
    if (bookmark.size() != qsizetype(sizeof(RecId)))
        return false;
    std::memcpy(id, bookmark.constData(), sizeof *id);
    return true;
}

void DataSet::setRecordAsRead(RecId id, const Values &values)
{
    Overlay &o = m_overlays[id];
    o.values = values;
    o.orig = values;
    o.status = UpdateStatus::Unmodified;
    o.deletedAt = -1;
    m_log.erase(std::remove(m_log.begin(), m_log.end(), id), m_log.end());
    emitLayoutChanged();
}

void DataSet::dropRecord(RecId id)
{
    m_overlays.erase(id);
    m_log.erase(std::remove(m_log.begin(), m_log.end(), id), m_log.end());
    const int row = rowOf(id);
    if (row < 0)
        return;
    const bool current = row == m_cur;
    removeRow(row);
    if (row < m_cur)
        --m_cur;
    if (m_cur >= int(m_order.size()) && !ensureRow(m_cur))
        m_cur = std::max(0, int(m_order.size()) - 1);
    m_bof = m_eof = m_order.empty();
    clearFieldFlags();
    notifyCurrent();
    if (current && !m_order.empty())
        doEvent(afterScroll);
}

} // namespace db
