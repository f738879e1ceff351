#pragma once
// The three page layouts of the property report, over the rows of the report query
// (property/PropertyReportSql.h): A4 portrait, one group per rancher, the company logo, the
// title and the rancher range at the head of every page, the user, the emission time and the
// page number at the foot.
//
//   Dados Gerais                     one line per property under column titles
//   Dados Gerais e Complementares    a block of labelled values per property; the route and
//                                    the remarks grow with their text
//   Todas as Informações             that block, the infrastructure, the livestock and the
//                                    pasture, water and disposal data
#include <memory>

#include <QString>

namespace db {
class DataSet;
}

namespace report {
class Image;
class Label;
class Report;
} // namespace report

namespace property {

enum class NivelRelatorio { DadosGerais, DadosComplementares, TodasInformacoes };

// The report of that level over the data set (not opened here).
std::unique_ptr<report::Report> criaRelatorioPropriedades(NivelRelatorio nivel, db::DataSet *dados);

// Element names of the layouts, for the form's before-print step and for tests.
inline const QString kLogo = QStringLiteral("ppLogo");
inline const QString kUsuario = QStringLiteral("ppUsuario");
inline const QString kRoteiro = QStringLiteral("dbmRoteiro");
inline const QString kObservacao = QStringLiteral("dbmObservacao");

// The logo image and the user label of a report made above (nullptr when missing).
report::Image *logoDoRelatorio(report::Report &relatorio);
report::Label *usuarioDoRelatorio(report::Report &relatorio);

} // namespace property
