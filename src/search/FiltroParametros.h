#pragma once
// The values of a list query's parameters, kept when a filter dialog starts, so that the
// statement it proves and the statement it hands back run with the same values.
//
//     const filtro::Parametros salvos = filtro::salvaParametros(mainTable);
//     ...
//     filtro::aplicaPorPosicao(teste, salvos);   // the filter of the list form
//     filtro::aplicaPorNome(teste, salvos);      // the filter of the older list form
#include "db/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace db {
class Query;
} // namespace db

namespace filtro {

struct Parametro {
    QVariant valor;
    QString nome;
    db::FieldType tipo = db::FieldType::Unknown;
};
using Parametros = std::vector<Parametro>;

// Every parameter of the query, in its order.
Parametros salvaParametros(const db::Query &query);

// The query's parameters take type and value from the kept ones at the same positions;
// parameters beyond the kept ones are left alone.
void aplicaPorPosicao(db::Query &query, const Parametros &parametros);

// Each kept parameter gives its value, then its type, to the query's parameter of that name
// (without regard to case); a name the query does not have is skipped.
void aplicaPorNome(db::Query &query, const Parametros &parametros);

// Gives the list query another statement, has `parametros` set its parameters, and opens it.
// When it does not open, the query gets back the statement and parameter values it had and is
// opened again, so that the list is not left closed; the failure goes on to be reported.
void trocaComando(db::Query &query, const QStringList &comando, const std::function<void(db::Query &)> &parametros);

} // namespace filtro
