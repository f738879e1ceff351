#pragma once
// The text that the filter dialog (TF_FiltroGlobal2) writes into a list's statement.
//
// A list's statement ends in its condition and ordering sections, each begun by a marker
// line; the caller's own select is wrapped in an outer select, so that a condition names a
// column by its alias in double quotes, as the grid shows it:
//
//     SELECT * FROM ( ... ) T
//     /* Clausula WHERE */
//     WHERE
//       "Nome" LIKE '%SILVA%'              first criterion: two blanks, no connector
//     AND  "Código" BETWEEN 10 AND 20      later ones: AND (connector "E") or OR ("OU")
//     /* Clausula ORDER BY */
//     ORDER BY "Nome"
//
// A criterion's value is written by the kind of field it is compared with:
//   text        a string literal: between single quotes, every single quote doubled
//   date        TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), the value read as a date first
//   any other   a number written as a plain SQL number stays as typed; anything else
//               becomes a string literal, which the server reads as the column's type or
//               refuses (and the filter's test statement then fails)
// so that nothing the user types can end a literal or add to the statement around it.
#include "db/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace db {
class Field;
class Query;
} // namespace db

namespace filtro {

// How a value is written for a field.
enum class ValueKind { Text, Date, Other };

// Text for string and memo fields, Date for date-and-time and date fields, Other for the
// rest (numbers, booleans) and for no field at all.
//
// Date fields: the server's date columns are the host's date-and-time columns whose time
// part is never used, and the clerks filter them by "dd/mm/yyyy" in the same way.
ValueKind valueKind(const db::Field *field);
ValueKind valueKind(db::FieldType type);

// The twelve operator words, sorted, as the operator box lists them.
const QStringList &operadores();

inline const QString Nulo = QStringLiteral("NULO");
inline const QString Entre = QStringLiteral("ENTRE");
inline const QString Igual = QStringLiteral("IGUAL");
inline const QString ConectorE = QStringLiteral("E");
inline const QString ConectorOu = QStringLiteral("OU");

// The SQL operator of a word ("MAIOR IGUAL" -> ">="); empty for a word that is not one.
QString sqlOperator(const QString &operador);

// A value that should be a date could not be read.
class DataInvalida : public std::runtime_error {
public:
    explicit DataInvalida(const QString &valor);
    const QString &valor() const { return m_valor; }

private:
    QString m_valor;
};

// `value` between single quotes with every single quote doubled; when the server reads
// backslashes in literals as escapes (standard_conforming_strings off), every backslash is
// doubled too.
QString literal(const QString &value, bool backslashEscapes = false);

// Whether the query's connection reads backslashes in plain literals as escapes. False when
// it is not connected.
bool backslashEscapes(const db::Query &query);

// True for a plain SQL number: optional sign, digits with an optional decimal point, an
// optional exponent ("12", "-0.5", "1e3").
bool isPlainNumber(const QString &text);

// A value written for a field of that kind (see above). Throws DataInvalida for a date
// that cannot be read.
QString formatValue(const QString &value, ValueKind kind, bool backslashEscapes = false);

// The list of values of "DENTRO", in parentheses: the items separated by commas (a comma
// inside a quoted item belongs to it), each written as formatValue writes it; an item
// typed between single quotes is taken for its content.
QString formatList(const QString &values, ValueKind kind, bool backslashEscapes = false);

// One row of the criteria table.
struct Criterio {
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// The SQL operator and its right-hand side for a criterion, values trimmed:
//   "IGUAL" -> "= 'X'", "CONTENDO" -> "LIKE '%X%'", "NULO" -> "IS NULL ", ...
QString comparacao(const QString &operador, const QString &valor1, const QString &valor2, ValueKind kind,
                   bool backslashEscapes = false);

// The line of one criterion: connector ("" on the first row, else "AND" or "OR" for "OU"),
// two blanks, the field in double quotes, a blank and the comparison.
QString linhaCriterio(const Criterio &criterio, bool primeiro, ValueKind kind, bool backslashEscapes = false);

// A list's statement taken apart at its marker lines: the last line holding the ORDER BY
// marker (when it is not the first line) begins the ordering, which goes with every line
// after it; then the last line holding the WHERE marker (when it is not the first line)
// and every line after it are dropped.
struct Secoes {
    QStringList comando;
    QStringList ordenacao;
};
Secoes separaSecoes(QStringList linhas);

// The statement with the criteria's WHERE section appended: nothing for no criteria, else
// the WHERE marker line, "WHERE " and one line per criterion. `kindOf` tells the kind of a
// field by its name.
QStringList comCriterios(const QStringList &comando, const QList<Criterio> &criterios,
                         const std::function<ValueKind(const QString &campo)> &kindOf,
                         bool backslashEscapes = false);

// The statement that proves a filtered statement without reading any row: "AND 1 = 0"
// after the criteria, or "WHERE 1 = 0" when there are none.
QStringList comandoTeste(QStringList comandoFiltrado, bool temCriterios);

} // namespace filtro
