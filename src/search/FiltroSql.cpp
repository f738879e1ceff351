#include "search/FiltroSql.h"

#include "db/Conversions.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "ui/OrderByClause.h"

#include <QRegularExpression>

#include <cstring>

namespace filtro {

ValueKind valueKind(db::FieldType type)
{
    switch (type) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        return ValueKind::Text;
    case db::FieldType::DateTime:
    case db::FieldType::Date:
        return ValueKind::Date;
    default:
        return ValueKind::Other;
    }
}

ValueKind valueKind(const db::Field *field)
{
    return field ? valueKind(field->dataType()) : ValueKind::Other;
}

namespace {

struct Operador {
    const char *palavra;
    const char *sql;
};

// Sorted by word, as the operator box shows them.
constexpr Operador kOperadores[] = {
    {"CONTENDO", "LIKE"},  {"DENTRO", "IN"},  {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},    {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="}, {"MENOR", "<"},    {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

} // namespace

const QStringList &operadores()
{
    static const QStringList words = [] {
        QStringList list;
        for (const Operador &op : kOperadores)
            list << QLatin1String(op.palavra);
        return list;
    }();
    return words;
}

QString sqlOperator(const QString &operador)
{
    for (const Operador &op : kOperadores) {
        if (operador == QLatin1String(op.palavra))
            return QLatin1String(op.sql);
    }
    return QString();
}

DataInvalida::DataInvalida(const QString &valor)
    : std::runtime_error("invalid date"), m_valor(valor)
{
}

QString literal(const QString &value, bool backslashEscapes)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (backslashEscapes)
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool backslashEscapes(const db::Query &query)
{
    try {
        const db::Database &database = query.database();
        if (!database.handle())
            return false;
        const char *setting = PQparameterStatus(database.handle(), "standard_conforming_strings");
        return setting && std::strcmp(setting, "off") == 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("\\A[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    return number.match(text).hasMatch();
}

QString formatValue(const QString &value, ValueKind kind, bool backslashEscapes)
{
    switch (kind) {
    case ValueKind::Text:
        return literal(value, backslashEscapes);
    case ValueKind::Date: {
        const std::optional<QDate> date = db::strToDate(value);
        if (!date || !date->isValid())
            throw DataInvalida(value);
        return QStringLiteral("TO_DATE('") + date->toString(QStringLiteral("dd/MM/yyyy"))
            + QStringLiteral("', 'DD-MM-YYYY')");
    }
    case ValueKind::Other:
        break;
    }
    return isPlainNumber(value) ? value : literal(value, backslashEscapes);
}

namespace {

// The items of a typed list, split at the commas outside single quotes, trimmed.
QStringList splitItems(const QString &values)
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar c : values) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    items << item.trimmed();
    return items;
}

// The content of an item typed as a string literal ('A', 'D''AVILA'); the item itself when
// it is not one.
QString unquoted(const QString &item)
{
    if (item.size() < 2 || !item.startsWith(QLatin1Char('\'')) || !item.endsWith(QLatin1Char('\'')))
        return item;
    const QString inner = item.mid(1, item.size() - 2);
    QString content;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\'')) {
            // Inside a literal a quote only comes doubled.
            if (i + 1 >= inner.size() || inner[i + 1] != QLatin1Char('\''))
                return item;
            ++i;
        }
        content += inner[i];
    }
    return content;
}

} // namespace

QString formatList(const QString &values, ValueKind kind, bool backslashEscapes)
{
    const QString trimmed = values.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("()");
    QStringList written;
    for (const QString &item : splitItems(trimmed))
        written << formatValue(unquoted(item), kind, backslashEscapes);
    return QLatin1Char('(') + written.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString comparacao(const QString &operador, const QString &valor1, const QString &valor2, ValueKind kind,
                   bool backslashEscapes)
{
    const QString v1 = valor1.trimmed();
    const QString v2 = valor2.trimmed();
    // LIKE reads a backslash as its escape character here; doubled, it stands for itself,
    // while '%' and '_' stay the wild cards the clerks know.
    QString padrao = v1;
    padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    QString lado;
    if (operador == QLatin1String("CONTENDO"))
        lado = formatValue(QLatin1Char('%') + padrao + QLatin1Char('%'), kind, backslashEscapes);
    else if (operador == QLatin1String("INICIADO"))
        lado = formatValue(padrao + QLatin1Char('%'), kind, backslashEscapes);
    else if (operador == QLatin1String("FINALIZADO"))
        lado = formatValue(QLatin1Char('%') + padrao, kind, backslashEscapes);
    else if (operador == QLatin1String("DENTRO"))
        lado = formatList(v1, kind, backslashEscapes);
    else if (operador == Entre)
        lado = formatValue(v1, kind, backslashEscapes) + QStringLiteral(" AND ")
            + formatValue(v2, kind, backslashEscapes);
    else if (operador != Nulo)
        lado = formatValue(v1, kind, backslashEscapes);
    return sqlOperator(operador) + QLatin1Char(' ') + lado;
}

QString linhaCriterio(const Criterio &criterio, bool primeiro, ValueKind kind, bool backslashEscapes)
{
    QString conector;
    if (!primeiro)
        conector = criterio.conector.trimmed() == ConectorOu ? QStringLiteral("OR") : QStringLiteral("AND");
    return conector + QStringLiteral("  ") + ui::quotedIdentifier(criterio.campo.trimmed()) + QLatin1Char(' ')
        + comparacao(criterio.operador, criterio.valor1, criterio.valor2, kind, backslashEscapes);
}

Secoes separaSecoes(QStringList linhas)
{
    Secoes secoes;
    qsizetype w = -1;
    qsizetype o = -1;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].contains(QLatin1String(ui::WhereMarker)))
            w = i;
        if (linhas[i].contains(QLatin1String(ui::OrderByMarker)))
            o = i;
    }
    if (o > 0) {
        secoes.ordenacao = linhas.mid(o);
        linhas.resize(o);
    }
    if (w > 0 && w < linhas.size())
        linhas.resize(w);
    secoes.comando = linhas;
    return secoes;
}

QStringList comCriterios(const QStringList &comando, const QList<Criterio> &criterios,
                         const std::function<ValueKind(const QString &campo)> &kindOf, bool backslashEscapes)
{
    QStringList linhas = comando;
    bool primeiro = true;
    for (const Criterio &criterio : criterios) {
        if (primeiro) {
            linhas << QLatin1String(ui::WhereMarker) << QStringLiteral("WHERE ");
        }
        linhas << linhaCriterio(criterio, primeiro, kindOf(criterio.campo.trimmed()), backslashEscapes);
        primeiro = false;
    }
    return linhas;
}

QStringList comandoTeste(QStringList comandoFiltrado, bool temCriterios)
{
    comandoFiltrado << (temCriterios ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0"));
    return comandoFiltrado;
}

} // namespace filtro
