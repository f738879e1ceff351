#include "search/SearchSql.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "ui/OrderByClause.h"

#include <libpq-fe.h>

#include <cstring>

namespace search {

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QString stringLiteral(const QString &value, bool backslashEscapes)
{
    QString inner = value;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (backslashEscapes)
        inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool backslashEscapes(const db::Query &query)
{
    const db::Database *database = db::Session::instance().findDatabase(query.databaseName());
    if (!database || !database->handle())
        return false;
    const char *setting = PQparameterStatus(database->handle(), "standard_conforming_strings");
    return setting && std::strcmp(setting, "off") == 0;
}

bool isLikeOperator(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
        || operador == QLatin1String("Finalizado");
}

QString predicado(const QString &operador, const QString &valor, bool backslashEscapes)
{
    QString value = trimBlanks(valor);
    if (isLikeOperator(operador)) {
        // LIKE takes a backslash as its escape character here; doubled, it stands for itself.
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        QString pattern;
        if (operador == QLatin1String("Contendo"))
            pattern = QLatin1Char('%') + value + QLatin1Char('%');
        else if (operador == QLatin1String("Iniciado"))
            pattern = value + QLatin1Char('%');
        else
            pattern = QLatin1Char('%') + value;
        return QStringLiteral("LIKE ") + stringLiteral(pattern, backslashEscapes) + QLatin1Char(' ');
    }
    return operador + QLatin1Char(' ') + stringLiteral(value, backslashEscapes) + QLatin1Char(' ');
}

QString columnExpression(const QString &fieldName, const db::Field *field, CaseMode mode, bool likeOperator)
{
    const QString quoted = ui::quotedIdentifier(fieldName);
    const bool rowId = fieldName.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
    const bool text = !rowId && (!field || db::isTextType(field->dataType()));
    const QString asText = text ? quoted : QStringLiteral("CAST(") + quoted + QStringLiteral(" AS VARCHAR)");
    switch (mode) {
    case CaseMode::Upper: return QStringLiteral("Upper(") + asText + QLatin1Char(')');
    case CaseMode::Lower: return QStringLiteral("Lower(") + asText + QLatin1Char(')');
    case CaseMode::Identical: break;
    }
    return likeOperator ? asText : quoted;
}

QString caseValue(const QString &value, CaseMode mode)
{
    switch (mode) {
    case CaseMode::Upper: return value.toUpper();
    case CaseMode::Lower: return value.toLower();
    case CaseMode::Identical: break;
    }
    return value;
}

} // namespace search
