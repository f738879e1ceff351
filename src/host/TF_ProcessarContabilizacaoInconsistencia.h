#pragma once
// The accounting inconsistency form: what the server's online accounting could not post, as
// the session recorded it (vorna_fis.inconsistencia_contabilizacao), in a grid with a row
// count in the footer. Only the error form opens it, once per failed accounting run, and
// releases it afterwards.
#include "forms/TF_Single_Form5.h"

#include <QString>

namespace db {
class DataSource;
class Query;
} // namespace db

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

    void B_ImprimeClick();

protected:
    void FormCreate();
    void FormShow() override;
};

} // namespace host
