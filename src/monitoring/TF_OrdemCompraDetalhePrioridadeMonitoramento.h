#pragma once
// "Prioridade Solicitação Monitoramento": the small modal dialog in which the user confirms a
// new monitoring request and chooses its priority and an observation before the request is
// sent to the monitoring service.
//
// The caller sets rdgPrioridade to its first item, shows the dialog modally (exec), then reads
// vConfirmaSolicitacao, rdgPrioridade->value() ("0" Normal, "1" Urgente) and the text of
// edtObservacao. Every showing starts unconfirmed with an empty observation.
//
// The properties offered in cmbPropriedade are those the host listed under key 26 of
// vorna.clausula_in (a purchase order's properties); the line shows only when there is more
// than one. The choice there is not read by the register.
//
// The property record asks for one property: it names it with mostraPropriedade() before
// every showing, and the dialog then shows that property's name on the property line, in
// place of the host's list (which would name other farms).
#include "forms/TF_Single_Form5.h"

#include <QVariant>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBLookupComboBox;
class DBRadioGroup;
class ToolBarButton;
} // namespace ui

class TF_OrdemCompraDetalhePrioridadeMonitoramento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget *parent = nullptr);
    ~TF_OrdemCompraDetalhePrioridadeMonitoramento() override;

    // True only when the user pressed "&Solicitar" during the last showing.
    bool vConfirmaSolicitacao = false;
    // Set false at creation; kept for the purchase order's use of the same dialog.
    bool vNovaSolicitacao = false;

    // "&Solicitar" (Tag 1); the inherited B_Sair reads "&Cancelar" (Tag 2).
    ui::ToolBarButton *btnSolicitar = nullptr;

    QWidget *pnlPropriedade = nullptr;
    QLabel *lblPropriedade = nullptr;
    ui::DBLookupComboBox *cmbPropriedade = nullptr;
    // "Prioridade da Consulta": "Normal" (0), "Urgente" (1).
    ui::DBRadioGroup *rdgPrioridade = nullptr;
    QGroupBox *grpObservacao = nullptr;
    QPlainTextEdit *edtObservacao = nullptr;

    db::Query *Q_Propriedade = nullptr;
    db::DataSource *dsPropriedade = nullptr;

    // Shows the property `descricao` (key `id`) as the one being requested, in place of the
    // key-26 list, from the next showing on; an invalid `id` goes back to the list.
    void mostraPropriedade(const QVariant &id, const QString &descricao);
    // The property being requested, as shown; invalid while the key-26 list is shown.
    QVariant propriedadeMostrada() const { return m_idPropriedade; }

    // The property's name on the property line, when one property is being requested.
    QLabel *txtPropriedade = nullptr;

    void btnSolicitarClick();

protected:
    void FormShow() override;

private:
    QVariant m_idPropriedade;
};
