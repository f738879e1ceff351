#pragma once
// The text that the older filter dialog (TF_FiltroGlobal) writes: a new statement around the
// list's base statement, with the user's criterion, an extra condition and an ordering.
//
//     SELECT * FROM ( <base statement>) X where (<criterion>) AND (<extra>)/* Clausula ORDER BY */ order by "Nome" desc,"Código"
//
// The criterion is SQL text the user wrote (helped by the operator buttons, which write
// every typed value as FiltroSql.h writes it); the ordering names the chosen fields.
#include <QString>
#include <QStringList>

namespace filtro {

// The condition of the statement: "(" memo ")" and "(" extra ")" joined by " AND ", each
// only when its trimmed text is not empty; empty when both are.
QString criterioFiltro(const QString &memo, const QString &condicaoExtra);

// An item of the chosen ordering: a field name, followed by " desc" when descending.
inline const QString SufixoDesc = QStringLiteral(" desc");
// Whether the item ends in " desc" (without regard to case).
bool decrescente(const QString &item);
// The field name of an item, " desc" taken off.
QString campoDoItem(const QString &item);

// The ORDER BY list of the chosen items, in their order, separated by commas: each field in
// double quotes, followed by " desc" when descending. Empty for no items.
QString ordenacaoFiltro(const QStringList &itens);

// The statement: "SELECT * FROM ( " + base + ") X", then " where " + criterion when there is
// one, then "/* Clausula ORDER BY */ order by " + ordering when there is one. The proof's
// form (teste) adds the always-false condition: " and 1 = 0" after the criterion, or
// " where 1 = 0" when there is none.
QString comandoFiltro(const QString &base, const QString &criterio, const QString &ordenacao, bool teste);

// A list as one comma-separated text, and back, the way the list forms keep a chosen
// ordering between filters: an item that is empty or holds a blank, a control character, a
// comma or a double quote is enclosed in double quotes, with inner double quotes doubled.
// Reading, unquoted items end at a comma or a blank.
QString commaText(const QStringList &itens);
QStringList fromCommaText(const QString &texto);

} // namespace filtro
