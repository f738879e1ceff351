#include "db/UpdateSql.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/RecordChangedError.h"
#include "db/SqlLexer.h"
#include "db/SqlParams.h"

#include <cstdlib>

namespace db {

namespace {

QString kindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return QStringLiteral("inclusão");
    case UpdateKind::Modify: return QStringLiteral("alteração");
    case UpdateKind::Delete: return QStringLiteral("exclusão");
    }
    return QString();
}

// UPDATE or DELETE as the statement's first word.
bool changesExistingRows(const QString &sql)
{
    const std::vector<sql::Token> tokens = sql::tokenize(sql);
    const std::size_t i = sql::nextSignificant(tokens, 0);
    if (i >= tokens.size() || tokens[i].kind != sql::TokenKind::Word)
        return false;
    const QStringView word = sql::tokenText(sql, tokens[i]);
    return word.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

qint64 rowsOf(const PGresult *result)
{
    const char *count = PQcmdTuples(const_cast<PGresult *>(result));
    return count && *count ? std::atoll(count) : 0;
}

// Sends one statement of the write set with its parameters: the record's new values, its
// OLD_ values, and the values as last seen for the check.
pg::Result send(const QString &text, const Query &query, const std::vector<QVariant> &newValues,
                const std::vector<QVariant> &oldValues, const UpdateSql::LastSeen &lastSeen)
{
    const ParsedSql parsed = parseParams(dialect::toPostgres(text));
    pg::BoundParams bound;
    for (const QString &name : parsed.names) {
        const QString seenField = fieldOfLastSeenParam(name);
        if (seenField.isEmpty()) {
            const auto [type, value] = query.updateParam(name, newValues, oldValues);
            bound.add(type, value);
            continue;
        }
        const Field *field = query.findField(seenField);
        if (!field || field->isCalculated()) {
            query.updateParam(seenField, newValues, oldValues); // says what is wrong
            continue;
        }
        const int column = field->column();
        if (const std::optional<ServerText> seen = lastSeen ? lastSeen(column) : std::nullopt)
            bound.addServerText(seen->text, seen->null);
        else
            bound.add(field->dataType(), oldValues.empty() ? QVariant() : oldValues[std::size_t(column)]);
    }
    return query.database().run(parsed.text, bound, text, &query);
}

// The fields an update would have written differently from what was read.
QStringList changedFields(const Query &query, const std::vector<WrittenColumn> &columns,
                          const std::vector<QVariant> &newValues, const std::vector<QVariant> &oldValues)
{
    QStringList names;
    auto consider = [&](const Field *field) {
        if (!field || field->isCalculated() || field->column() < 0 || names.contains(field->fieldName()))
            return;
        const auto c = std::size_t(field->column());
        if (c < newValues.size() && c < oldValues.size() && newValues[c] != oldValues[c])
            names << field->fieldName();
    };
    if (columns.empty()) {
        for (const Field *field : query.fields())
            consider(field);
    } else {
        for (const WrittenColumn &column : columns)
            consider(query.findField(column.param));
    }
    return names;
}

} // namespace

const SqlLines &UpdateSql::sql(UpdateKind kind) const
{
    switch (kind) {
    case UpdateKind::Insert: return m_insert;
    case UpdateKind::Modify: return m_modify;
    case UpdateKind::Delete: return m_delete;
    }
    return m_modify;
}

const CheckedStatement &UpdateSql::checked(UpdateKind kind, const QString &text) const
{
    Checked &entry = m_checked[std::size_t(kind)];
    const QString modify = kind == UpdateKind::Delete ? m_modify.lines().join(QLatin1Char('\n')) : QString();
    if (entry.source != text || entry.modifySource != modify || entry.statement.sql.isEmpty()) {
        entry.source = text;
        entry.modifySource = modify;
        entry.statement = checkedStatement(kind, text, modify);
    }
    return entry.statement;
}

ServerTexts UpdateSql::apply(UpdateKind kind, const Query &query, const std::vector<QVariant> &newValues,
                             const std::vector<QVariant> &oldValues, const LastSeen &lastSeen) const
{
    const QString text = sql(kind).lines().join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Não há instrução de %1 para %2.")
                                .arg(kindName(kind), query.objectName().isEmpty() ? QStringLiteral("a consulta")
                                                                                  : query.objectName()));
    if (dialect::isAnonymousBlock(text)) {
        query.database().execute(
            text, [&](const QString &name) { return query.updateParam(name, newValues, oldValues); }, &query);
        return {};
    }

    const CheckedStatement &statement = checked(kind, text);
    const pg::Result result = send(statement.sql, query, newValues, oldValues, lastSeen);
    if (rowsOf(result.get()) == 0 && kind != UpdateKind::Insert && changesExistingRows(text)) {
        // Whether the row is gone or only changed: its WHERE alone, on the failure's path only.
        bool deleted = true;
        if (!statement.probeSql.isEmpty()) {
            try {
                deleted = PQntuples(send(statement.probeSql, query, newValues, oldValues, lastSeen).get()) == 0;
            } catch (const DatabaseError &) {
                // The failure to report is the save's.
            }
        }
        const QStringList changed = kind == UpdateKind::Modify
            ? changedFields(query, statement.checked, newValues, oldValues)
            : QStringList();
        throw RecordChangedError(kind, deleted, changed, statement.sql);
    }

    ServerTexts written;
    const PGresult *r = result.get();
    if (statement.returned.empty() || PQntuples(r) != 1 || PQnfields(r) != int(statement.returned.size()))
        return written;
    for (int i = 0; i < PQnfields(r); ++i) {
        const Field *field = query.findField(statement.returned[std::size_t(i)].param);
        if (!field || field->isCalculated() || field->column() < 0)
            continue;
        ServerText &cell = written[field->column()];
        cell.null = PQgetisnull(r, 0, i);
        if (!cell.null)
            cell.text = QByteArray(PQgetvalue(r, 0, i), PQgetlength(r, 0, i));
    }
    return written;
}

QStringList UpdateSql::keyFields() const
{
    const QStringList fromModify = db::keyFields(m_modify.lines().join(QLatin1Char('\n')));
    return fromModify.isEmpty() ? db::keyFields(m_delete.lines().join(QLatin1Char('\n'))) : fromModify;
}

} // namespace db
