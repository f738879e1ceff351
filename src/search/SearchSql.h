#pragma once
// The SQL text that the search dialogs write around a caller's statement.
//
// A search dialog wraps the caller's SELECT in an outer select of all columns, so that a
// condition and an ordering can name the caller's column aliases in double quotes, exactly
// as the grid shows them:
//
//     SELECT * FROM (
//     <the caller's statement, as one line>
//     ) PESQUISA                  (PostgreSQL wants an alias on a subquery in FROM)
//     /* Clausula WHERE */
//     WHERE Upper("Nome") LIKE '%SILVA%'         (only after a search)
//     /* Clausula ORDER BY */
//     ORDER BY "Nome"                            (only after a title click, or OrderField)
//
// What the user types reaches the text only as a string literal with every single quote
// doubled, so that nothing typed can end the literal. A percent sign or an underscore acts
// as a LIKE wild card, as the clerks know it; a backslash is an ordinary character.
#include <QString>

namespace db {
class Field;
class Query;
} // namespace db

namespace search {

// The lines around the caller's statement.
inline constexpr char SelectLine[] = "SELECT * FROM (";
inline constexpr char CloseLine[] = ") PESQUISA";

// How the case radio buttons compare.
enum class CaseMode { Upper, Lower, Identical };

// The text without the blanks and control characters (everything up to ' ') at both ends.
QString trimBlanks(const QString &text);

// `value` as an SQL string literal: enclosed in single quotes, each single quote inside
// doubled. When the server reads backslashes in literals as escapes (standard_conforming_strings
// off), each backslash is doubled as well, so that the literal still holds exactly `value`.
QString stringLiteral(const QString &value, bool backslashEscapes = false);

// Whether the connection of the query's database reads backslashes in plain literals as
// escapes (standard_conforming_strings off). False when the database is not connected.
bool backslashEscapes(const db::Query &query);

// The comparison that follows the column expression of a search condition, with a blank at
// its end. The value is trimmed first:
//   "Contendo"    LIKE '%value%'
//   "Iniciado"    LIKE 'value%'
//   "Finalizado"  LIKE '%value'
//   any other     operador 'value'       ("=", "<", "<=", ">", ">=", "<>")
// Every comparison is against a string literal; the server converts for numbers and dates.
QString predicado(const QString &operador, const QString &valor, bool backslashEscapes = false);

// True for the operators that compare with LIKE.
bool isLikeOperator(const QString &operador);

// The column side of a search condition on the field named `fieldName` (quoted): Upper(...)
// or Lower(...) by the case mode, the bare column for Identical. A column that is not text
// (`field` not a string or memo field, or a ROWID) is read as text where the comparison is
// textual: inside Upper/Lower and before LIKE.
//
// Dates are compared in the form the user sees and types them. Before LIKE a date column
// is its text as the grid shows it, "dd/mm/yyyy" (a date-time with a time of day adds
// " hh:mm:ss"), whatever the case mode. With the other operators it is the bare column,
// compared as a date with the typed value read by datePredicado.
QString columnExpression(const QString &fieldName, const db::Field *field, CaseMode mode, bool likeOperator);

// True for a field that holds dates (with or without the time of day).
bool isDateField(const db::Field *field);

// The comparison after a date column for the operators other than LIKE: the typed value,
// trimmed, read as "dd/mm/yyyy" (a date-time field also takes " hh:mm:ss"), as a string
// literal converted by the server; an empty value compares with null, which nothing equals.
//   "=" "05/03/2024" on a date:  = TO_DATE('05/03/2024', 'DD/MM/YYYY')
QString datePredicado(const QString &operador, const QString &valor, const db::Field &field,
                      bool backslashEscapes = false);

// The value as the case mode compares it: upper-cased, lower-cased or as typed.
QString caseValue(const QString &value, CaseMode mode);

} // namespace search
