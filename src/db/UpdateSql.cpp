#include "db/UpdateSql.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlLexer.h"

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

void UpdateSql::apply(UpdateKind kind, const Query &query, const std::vector<QVariant> &newValues,
                      const std::vector<QVariant> &oldValues) const
{
    const QString text = sql(kind).lines().join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Não há instrução de %1 para %2.")
                                .arg(kindName(kind), query.objectName().isEmpty() ? QStringLiteral("a consulta")
                                                                                  : query.objectName()));
    const qint64 rows = query.database().execute(
        text, [&](const QString &name) { return query.updateParam(name, newValues, oldValues); }, &query);
    if (rows == 0 && kind != UpdateKind::Insert && changesExistingRows(text))
        throw DatabaseError(QStringLiteral("Falha na %1: o registro não foi encontrado; pode ter sido alterado ou "
                                           "excluído por outro usuário.")
                                .arg(kindName(kind)),
                            QString(), QString(), text);
}

} // namespace db
