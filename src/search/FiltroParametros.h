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
#include <QVariant>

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

} // namespace filtro
