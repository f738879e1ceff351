#include "search/FiltroParametros.h"

#include "db/Param.h"
#include "db/Query.h"

#include <algorithm>

namespace filtro {

Parametros salvaParametros(const db::Query &query)
{
    Parametros parametros;
    for (int i = 0; i < query.paramCount(); ++i) {
        const db::Param &param = query.params()[i];
        parametros.push_back(Parametro{param.value(), param.name(), param.dataType()});
    }
    return parametros;
}

void aplicaPorPosicao(db::Query &query, const Parametros &parametros)
{
    const int count = std::min(query.paramCount(), int(parametros.size()));
    for (int i = 0; i < count; ++i) {
        db::Param &param = query.params()[i];
        param.setDataType(parametros[std::size_t(i)].tipo);
        param.setValue(parametros[std::size_t(i)].valor);
    }
}

void aplicaPorNome(db::Query &query, const Parametros &parametros)
{
    for (const Parametro &salvo : parametros) {
        if (db::Param *param = query.params().findParam(salvo.nome)) {
            param->setValue(salvo.valor);
            param->setDataType(salvo.tipo);
        }
    }
}

void trocaComando(db::Query &query, const QStringList &comando, const std::function<void(db::Query &)> &parametros)
{
    const QStringList anterior = query.sql().lines();
    const Parametros valores = salvaParametros(query);
    query.sql() = comando;
    if (parametros)
        parametros(query);
    try {
        query.open();
    } catch (...) {
        query.sql() = anterior;
        aplicaPorPosicao(query, valores);
        try {
            query.open();
        } catch (const std::exception &) {
            // The first failure is the one to report.
        }
        throw;
    }
}

} // namespace filtro
