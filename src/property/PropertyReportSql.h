#pragma once
// The statements of the property report (program 8439): the report query over the
// properties of a range of ranchers, and the rancher search behind its two search buttons.
#include <QString>
#include <QStringList>

namespace property {

// The report query, one clause a line. Two integer parameters, each bound at every place it
// is written: PECUARISTA_INICIAL and PECUARISTA_FINAL, rancher codes (CODIGO_ENTIDADE);
// 0 means no bound on that side. Only ranchers with a VORNA_PEC.PECUARISTA row take part.
// One row per property, ordered by the rancher's name (then code, so that two ranchers of
// the same name keep their groups apart) and the property's name, with the fields the three
// layouts print:
//   INTERVALO_PECUARISTA, PECUARISTA (the group key), Inscrição Produtor, Nome_Propriedade,
//   Distancia Asfalto, Distância Terra, Distancia KM, CEP, Endereço, Número, Bairro,
//   Telefone, Roteiro, Observação, Cidade, UF, the complementary columns under their own
//   names, and the flags and codes as their words ("Sim"/"Não", "Criação", ...).
QStringList relatorioPropriedadesSql();

// The parameter names of the report query.
inline constexpr char kPecuaristaInicial[] = "PECUARISTA_INICIAL";
inline constexpr char kPecuaristaFinal[] = "PECUARISTA_FINAL";

// The rancher search of both search buttons: code "Entidade" and "Nome" of every entity with
// a rancher row, plus the row 0 "< Todos >" that stands for no bound.
QString pesquisaPecuaristaSql();

} // namespace property
