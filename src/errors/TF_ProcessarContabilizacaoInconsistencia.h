#pragma once
// The accounting inconsistency form: what the server's online accounting could not post, as
// the session recorded it (vorna_fis.inconsistencia_contabilizacao), in a grid with a row
// count in the footer. Only the error form opens it, once per failed accounting run, and
// releases it afterwards.
#include "forms/TF_Single_Form5.h"

#include <QString>

#include <memory>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace report {
class Label;
class Report;
} // namespace report

namespace ui {
class DBGrid;
class ToolBarButton;
class ToolBarSeparator;
} // namespace ui

namespace host {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Builds the form and runs FormCreate, which reads the company's name and the server's
    // date (failures propagate). The query is not opened here.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    ui::ToolBarSeparator *ToolButton1;
    ui::ToolBarButton *B_Imprime;
    db::Query *Q_Inconsistencia;
    db::DataSource *DS_Inconsistencia;
    // The grid and its one table view: columns Empresa, Data, Chave, Espécie, Documento and
    // Descrição (the first 250 characters of the error), footer "Total:" under Empresa.
    ui::DBGrid *cxGrid1;

    // For the printed report's heading: the session company's name, and the period covered
    // (the server's date, " a ", the server's date).
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The printed list, A4: title, company and period, one line per inconsistency with the
    // whole description (it grows with its text), the emission date and the page number.
    // Data from Q_Inconsistencia as the grid shows it.
    std::unique_ptr<report::Report> Relatorio;
    report::Label *pplbEmpresa = nullptr;
    report::Label *pplbPeriodo = nullptr;

    // Prints Relatorio on the printer (through the printer dialog).
    void B_ImprimeClick();
    // Puts sEmpresaContabil and sPeriodoContabil into the report's heading.
    void RelatorioBeforePrint();

protected:
    void FormCreate();
    void criaRelatorio();
    void FormShow() override;
};

} // namespace host
