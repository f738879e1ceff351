#include "db/RecordChangedError.h"

#include "db/Query.h"

namespace db {

namespace {

QString messageFor(UpdateKind kind, bool deleted)
{
    const QString action = kind == UpdateKind::Delete ? QStringLiteral("exclusão") : QStringLiteral("alteração");
    if (deleted)
        return QStringLiteral("Falha na %1: o registro não foi encontrado; outro usuário o excluiu depois que ele "
                              "foi lido. Nada foi gravado.")
            .arg(action);
    return QStringLiteral("Falha na %1: outro usuário alterou o registro depois que ele foi lido. Nada foi gravado.")
        .arg(action);
}

} // namespace

RecordChangedError::RecordChangedError(UpdateKind kind, bool deleted, const QStringList &changedFields,
                                       const QString &sql)
    : DatabaseError(messageFor(kind, deleted), QString(), QString(), sql)
    , m_kind(kind)
    , m_deleted(deleted)
    , m_changedFields(changedFields)
{
}

Query *RecordChangedError::query() const
{
    return m_query.data();
}

void RecordChangedError::setRecord(Query *query, const Bookmark &record)
{
    m_query = query;
    m_record = record;
}

} // namespace db
