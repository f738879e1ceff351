#pragma once
// "Relação de Propriedades Rurais": the rural properties of a range of ranchers, printed in
// one of three levels of detail ("Dados Gerais", "Dados Gerais e Complementares", "Todas as
// Informações"), one group per rancher, previewed or sent to the printer. The property list
// creates one instance and shows it without waiting.
#include "report/TF_Print_Form5.h"

#include <memory>

class QEvent;
class QLabel;
class QToolButton;
class TNumEdit;

namespace db {
class Query;
}

namespace report {
class Report;
}

namespace ui {
class DBRadioGroup;
}

class TF_RPropriedadeRural : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RPropriedadeRural(QWidget *parent = nullptr);
    ~TF_RPropriedadeRural() override;

    // The rancher range: codes, 0 meaning no bound on that side.
    QLabel *Label1;
    TNumEdit *edtPecuaristaInicial;
    QToolButton *b_PecuaristaInicial;
    QLabel *lbpecuaristaInicial;
    QLabel *Label2;
    TNumEdit *edtPecuaristaFinal;
    QToolButton *b_PecuaristaFinal;
    QLabel *lbpecuaristafinal;
    // "Dados Gerais" (0), "Dados Gerais e Complementares" (1), "Todas as Informações" (2).
    ui::DBRadioGroup *rgImprimir;

    // Feeds all three reports, one row per property (see property/PropertyReportSql.h). Read
    // forward-only, so that a report of any size holds few rows.
    db::Query *q_PropriedadeRural;
    std::unique_ptr<report::Report> ppReport1;
    std::unique_ptr<report::Report> ppReport2;
    std::unique_ptr<report::Report> ppReport3;

    // Both "&Visualiza" and "&Imprime" (told apart by the sender): checks the range, opens
    // the query and previews or prints the report chosen in rgImprimir.
    void B_VisualizaClick(QObject *sender) override;
    // "E&xportar": the export dialog of the print form over the report's rows (.xlsx) and the
    // report rgImprimir names (PDF), for the range as the view would print it.
    void B_ExportarClick();
    // The range checked, the query opened again for it, and the report rgImprimir names,
    // ready for any output. Refuses a final code below the initial one with a message and a
    // silent abort.
    report::Report &PreparaRelatorio();

    void b_PecuaristaInicialClick();
    void b_PecuaristaFinalClick();
    // Leaving the initial and the final code: the rancher's name in its label, or
    // "< Todos >" for 0; an unknown code is refused and the focus goes back to the edit.
    void edtPecInicial();
    void edtPecuaristaFinalExit();
    // F3 presses the edit's search button; true when the key was used.
    bool edtPecuaristaInicialKeyDown(int key);
    bool edtPecuaristaFinalKeyDown(int key);

    void q_PropriedadeRuralBeforeOpen();
    void ppReport1BeforePrint();
    void ppreport2BeforePrint();
    void ppReport3BeforePrint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pesquisaPecuarista(TNumEdit *edit, void (TF_RPropriedadeRural::*aoSair)());
    void confereCodigo(TNumEdit *edit, QLabel *nome);
    void antesDeImprimir(report::Report &report);

    // The last code left in an edit was refused.
    bool m_codigoRecusado = false;
};
