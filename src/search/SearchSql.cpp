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

bool isDateField(const db::Field *field)
{
    return field && (field->dataType() == db::FieldType::Date || field->dataType() == db::FieldType::DateTime);
}

namespace {

// A date column as the grid shows it: "dd/mm/yyyy", and for a date-time with a time of
// day "dd/mm/yyyy hh:mm:ss".
QString dateText(const QString &quoted, db::FieldType type)
{
    const QString date = QStringLiteral("TO_CHAR(") + quoted + QStringLiteral(", 'DD/MM/YYYY')");
    if (type == db::FieldType::Date)
        return date;
    return QStringLiteral("CASE WHEN CAST(") + quoted + QStringLiteral(" AS TIME) = TIME '00:00' THEN ") + date
        + QStringLiteral(" ELSE TO_CHAR(") + quoted + QStringLiteral(", 'DD/MM/YYYY HH24:MI:SS') END");
}

} // namespace

QString datePredicado(const QString &operador, const QString &valor, const db::Field &field, bool backslashEscapes)
{
    const QString value = trimBlanks(valor);
    const QString literal = value.isEmpty() ? QStringLiteral("NULL") : stringLiteral(value, backslashEscapes);
    const QString typed = field.dataType() == db::FieldType::Date
        ? QStringLiteral("TO_DATE(") + literal + QStringLiteral(", 'DD/MM/YYYY')")
        : QStringLiteral("CAST(TO_TIMESTAMP(") + literal + QStringLiteral(", 'DD/MM/YYYY HH24:MI:SS') AS TIMESTAMP)");
    return operador + QLatin1Char(' ') + typed + QLatin1Char(' ');
}

QString columnExpression(const QString &fieldName, const db::Field *field, CaseMode mode, bool likeOperator)
{
    const QString quoted = ui::quotedIdentifier(fieldName);
    if (isDateField(field))
        return likeOperator ? dateText(quoted, field->dataType()) : quoted;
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
