// The query's cached updates: writing its records through the update object, with the check
// that each update and delete meets the row as the record last saw it, and reading one record
// again after somebody else changed it.
#include "db/Query.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/RecordChangedError.h"
#include "db/SqlParams.h"
#include "db/UpdateSql.h"

namespace db {

namespace {

// Quotes an identifier and doubles any quote inside it; for example, my"col becomes "my""col".
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Marks the key parameters that reloadRecord adds, keeping them apart from the statement's own
// parameters. Its space means it can only appear as a quoted name.
const QString kKeyPrefix = QStringLiteral("#chave ");

} // namespace

std::pair<FieldType, QVariant> Query::updateParam(const QString &name, const std::vector<QVariant> &newValues,
                                                  const std::vector<QVariant> &oldValues) const
{
    // The prefix is matched case-insensitively, so old_PRICE looks up PRICE. If no such plain
    // field exists, the whole name is tried as a field below.
    if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
        const Field *field = findField(name.mid(4));
        if (field && !field->isCalculated())
            return {field->dataType(), oldValues.empty() ? QVariant() : oldValues[std::size_t(field->column())]};
    }
    const Field *field = findField(name);
    if (!field)
        throw DatabaseError(QStringLiteral("Parâmetro '%1' das instruções de atualização não corresponde a "
                                           "nenhum campo de %2.")
                                .arg(name, objectName().isEmpty() ? QStringLiteral("a consulta") : objectName()));
    if (field->isCalculated())
        throw DatabaseError(QStringLiteral("Campo calculado '%1' não pode ser usado nas instruções de atualização.")
                                .arg(field->fieldName()));
    // An empty newValues (a delete) gives NULL.
    return {field->dataType(), newValues.empty() ? QVariant() : newValues[std::size_t(field->column())]};
}

std::optional<ServerText> Query::lastSeen(RecId id, int column) const
{
    // A column this program wrote or read again takes precedence over the row as first read.
    if (const auto it = m_seen.find(id); it != m_seen.end()) {
        if (const auto cell = it->second.find(column); cell != it->second.end())
            return cell->second;
    }
    // A record with the kNewRecord bit has no row in the store, so there is nothing to compare
    // with.
    if (id & kNewRecord)
        return std::nullopt;
    const RowStore::Cell cell = m_store.cell(id, column);
    ServerText text;
    text.null = cell.null;
    if (!cell.null)
        text.text = QByteArray(cell.data, cell.length);
    return text;
}

void Query::applyRecord(RecId id, UpdateKind kind, const Values &newValues, const Values &oldValues,
                        ServerTexts *written)
{
    // The update object is given the last-seen lookup for its check, and it returns the columns it
    // wrote in server text form.
    try {
        *written = m_updateObject->apply(kind, *this, newValues, oldValues,
                                         [this, id](int column) { return lastSeen(id, column); });
    } catch (RecordChangedError &error) {
        // The error is given the record's bookmark and rethrown as the same object, so the caller
        // can reach the record.
        error.setRecord(this, bookmarkOf(id));
        throw;
    }
    // The hook runs inside the same unit of work, so its exception undoes the write too.
    if (afterApplyRecord)
        afterApplyRecord(*this, AppliedRecord{kind, newValues, oldValues});
}

void Query::writeRecord(UpdateKind kind, const Values &newValues, const Values &oldValues)
{
    if (!m_updateObject)
        throw DatabaseError(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura."));
    // Written at once: the record being posted or deleted is the current one.
    RecId id = 0;
    // The record's id is taken from the current bookmark.
    recIdOf(bookmark(), &id);
    ServerTexts written;
    // A delete passes no new values and an insert no old ones, matching what AppliedRecord
    // promises.
    applyRecord(id, kind, kind == UpdateKind::Delete ? Values() : newValues,
                kind == UpdateKind::Insert ? Values() : oldValues, &written);
    if (kind == UpdateKind::Delete) {
        m_seen.erase(id);
        return;
    }
    // With no commit step in this mode, what was just written becomes the record's last-seen state
    // at once.
    ServerTexts &seen = m_seen[id];
    for (auto &[column, text] : written)
        seen[column] = std::move(text);
}

void Query::applyUpdates()
{
    if (!active())
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
    if (!m_cachedUpdates)
        throw DatabaseError(QStringLiteral("A consulta não está em modo de atualizações em cache."));
    if (isEditing())
        post();
    if (!hasPendingUpdates())
        return;
    if (!m_updateObject)
        throw DatabaseError(QStringLiteral("Nenhum objeto de atualização (UpdateSql) ligado à consulta."));
    // The database the query was opened on is used, and it is looked up again only when none is
    // held.
    Database &db = m_openDb ? *m_openDb : database();
    m_seenPending.clear();
    try {
        db.allOrNothing(
            [&] {
                // The updates are written in the order of the update log; ids without an overlay
                // are skipped.
                for (const RecId id : updateLog()) {
                    const Overlay *o = overlay(id);
                    if (!o)
                        continue;
                    ServerTexts written;
                    switch (o->status) {
                    case UpdateStatus::Inserted:
                        applyRecord(id, UpdateKind::Insert, o->values, Values(), &written);
                        break;
                    case UpdateStatus::Modified:
                        applyRecord(id, UpdateKind::Modify, o->values, originalValues(id), &written);
                        break;
                    case UpdateStatus::Deleted:
                        applyRecord(id, UpdateKind::Delete, Values(), originalValues(id), &written);
                        break;
                    case UpdateStatus::Unmodified: break;
                    }
                    if (!written.empty())
                        m_seenPending[id] = std::move(written);
                }
            },
            "vorna_apply");
    } catch (...) {
        // On failure nothing is kept, because allOrNothing left nothing written.
        m_seenPending.clear();
        throw;
    }
}

void Query::commitUpdates()
{
    if (isEditing())
        post();
    // What the apply wrote is now what the database holds.
    for (const RecId id : updateLog()) {
        const Overlay *o = overlay(id);
        // A deleted record needs no last-seen state; the columns of any other applied record are
        // merged into it.
        if (o && o->status == UpdateStatus::Deleted) {
            m_seen.erase(id);
            continue;
        }
        const auto pending = m_seenPending.find(id);
        if (pending == m_seenPending.end())
            continue;
        ServerTexts &seen = m_seen[id];
        for (auto &[column, text] : pending->second)
            seen[column] = std::move(text);
    }
    m_seenPending.clear();
    // This comes after the merge, because the loop reads overlay statuses that commitCache then
    // settles.
    commitCache();
}

void Query::cancelUpdates()
{
    m_seenPending.clear();
    cancelCache();
}

bool Query::reloadRecord(const Bookmark &record)
{
    if (!active())
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
    RecId id = 0;
    // An unknown bookmark, or a record no longer in the dataset, returns false without reading.
    if (!recIdOf(record, &id) || rowOf(id) < 0)
        return false;
    const QStringList keys = m_updateObject ? m_updateObject->keyFields() : QStringList();
    if (keys.isEmpty())
        throw DatabaseError(QStringLiteral("Não é possível ler de novo o registro de %1: as instruções de "
                                           "atualização não dizem a sua chave.")
                                .arg(objectName().isEmpty() ? QStringLiteral("a consulta") : objectName()));
    if (isEditing()) {
        // An edit of this very record is dropped; an edit of another record must first be ended by
        // checkBrowseMode.
        if (bookmark() == record)
            cancel();
        else
            checkBrowseMode();
    }

    // The query's own statement, narrowed to the record's row by its key as last seen.
    QString text = QStringLiteral("SELECT * FROM (\n") + sqlText() + QStringLiteral("\n) \"#registro\"");
    std::vector<const Field *> keyFields;
    for (const QString &key : keys) {
        const Field *field = fieldByName(key);
        text += (keyFields.empty() ? QStringLiteral("\n WHERE ") : QStringLiteral("\n   AND "))
                + quotedName(field->fieldName()) + QStringLiteral(" = :") + quotedName(kKeyPrefix + field->fieldName());
        keyFields.push_back(field);
    }
    const ParsedSql parsed = parseParams(dialect::toPostgres(text));
    pg::BoundParams bound;
    const Values original = originalValues(id);
    for (const QString &name : parsed.names) {
        // The statement's own parameters are bound from m_params as in an open.
        if (!name.startsWith(kKeyPrefix)) {
            const Param &param = m_params.paramByName(name);
            bound.add(param.dataType(), param.value());
            continue;
        }
        const Field *field = fieldByName(name.mid(kKeyPrefix.size()));
        // The last-seen text is passed as the server sent it, with its type left to the server. A
        // record never read falls back to its original value, typed.
        if (const std::optional<ServerText> seen = lastSeen(id, field->column()))
            bound.addServerText(seen->text, seen->null);
        else
            bound.add(field->dataType(), original[std::size_t(field->column())]);
    }
    Database &db = m_openDb ? *m_openDb : database();
    const pg::Result result = db.run(parsed.text, bound, text);
    const PGresult *r = result.get();
    // The row read now replaces whatever an uncommitted apply wrote for this record.
    m_seenPending.erase(id);
    // The statement no longer returns the record, so it leaves the dataset along with its
    // last-seen state.
    if (PQntuples(r) == 0) {
        m_seen.erase(id);
        dropRecord(id);
        return false;
    }
    if (PQnfields(r) != int(m_columns.size()))
        throw DatabaseError(QStringLiteral("O registro lido de novo não tem as colunas da consulta."), QString(),
                            QString(), text);
    Values values(m_columns.size());
    ServerTexts texts;
    for (int c = 0; c < PQnfields(r); ++c) {
        // Texts are kept per column; a null cell keeps no text and its value stays an invalid
        // QVariant.
        ServerText &cell = texts[c];
        cell.null = PQgetisnull(r, 0, c);
        if (cell.null)
            continue;
        cell.text = QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c));
        const ColumnInfo &info = m_columns[std::size_t(c)];
        values[std::size_t(c)] = pg::decode(info.type, info.oid, cell.text.constData(), int(cell.text.size()));
    }
    // The whole last-seen state is replaced, so later checks compare against this read.
    m_seen[id] = std::move(texts);
    setRecordAsRead(id, values);
    return true;
}

} // namespace db
