/*
 * Builds the dialog in which a monitoring request is confirmed, with a property line, a two-choice
 * priority group and an observation box, and closes it through "Solicitar" with the confirmation
 * flag set. Each showing clears the observation and the flag, then fills the property line in one
 * of two ways. If mostraPropriedade named a property beforehand, its name is shown as a label.
 * Otherwise Q_Propriedade is reopened and the lookup appears only when it returns more than one
 * row. The flag, the priority and the observation stay in public members for whoever showed the
 * dialog.
 */
#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBRadioGroup.h"

#include <QGroupBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TF_OrdemCompraDetalhePrioridadeMonitoramento::TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalhePrioridadeMonitoramento"));
    setWindowTitle(QStringLiteral("Prioridade Solicitação Monitoramento"));
    setFixedBorder(true);
    setSizeGripEnabled(false);

    // The tool bar: "&Solicitar" before "&Cancelar", as their tags say at every showing.
    Panel_Separator_1->setProperty("Tag", 0);
    btnSolicitar = ToolBar1->addButton(QStringLiteral("btnSolicitar"), QStringLiteral("&Solicitar"),
                                       QStringLiteral("Solicitar"), ui::Glyph::Save);
    btnSolicitar->setProperty("Tag", 1);
    B_Sair->setText(QStringLiteral("&Cancelar"));
    B_Sair->setIcon(ui::glyphIcon(ui::Glyph::Cancel));
    B_Sair->setProperty("Tag", 2);

    Q_Propriedade = new db::Query(this);
    Q_Propriedade->setObjectName(QStringLiteral("Q_Propriedade"));
    Q_Propriedade->setDatabaseName(QStringLiteral("data_base"));
    // The lookup's key field (62) and list field (63) name columns of this statement: the id and
    // the "Descrição" alias.
    Q_Propriedade->setSql(QStringList{
        QStringLiteral(" SELECT A.id_propriedade_rural ,"),
        QStringLiteral("        A.descricao \"Descrição\","),
        QStringLiteral("        A.cep \"Cep\","),
        QStringLiteral("        concat(A.endereco, ' ', A.numero) \"Endereço\","),
        QStringLiteral("        A.telefone \"Telefone\""),
        QStringLiteral("   FROM vorna_pec.propriedade_rural A"),
        QStringLiteral("  WHERE a.id_propriedade_rural in (select numero from vorna.clausula_in where chave = 26)"),
    });
    dsPropriedade = new db::DataSource(Q_Propriedade, this);
    dsPropriedade->setObjectName(QStringLiteral("dsPropriedade"));

    pnlPropriedade = new QWidget(clientArea());
    pnlPropriedade->setObjectName(QStringLiteral("pnlPropriedade"));
    lblPropriedade = new QLabel(QStringLiteral("Propriedade Rural"), pnlPropriedade);
    lblPropriedade->setObjectName(QStringLiteral("lblPropriedade"));
    cmbPropriedade = new ui::DBLookupComboBox(pnlPropriedade);
    cmbPropriedade->setObjectName(QStringLiteral("cmbPropriedade"));
    cmbPropriedade->setListSource(dsPropriedade);
    cmbPropriedade->setKeyField(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    cmbPropriedade->setListField(QStringLiteral("Descrição"));
    lblPropriedade->setBuddy(cmbPropriedade);
    // The one property being requested, shown as data the clerk reads, in bold navy.
    txtPropriedade = new QLabel(pnlPropriedade);
    txtPropriedade->setObjectName(QStringLiteral("txtPropriedade"));
    txtPropriedade->setWordWrap(true);
    txtPropriedade->setTextFormat(Qt::PlainText);
    QFont negrito = txtPropriedade->font();
    negrito.setBold(true);
    txtPropriedade->setFont(negrito);
    QPalette azul = txtPropriedade->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    txtPropriedade->setPalette(azul);
    // Stays hidden until FormShow finds a single property named through mostraPropriedade.
    txtPropriedade->setVisible(false);
    auto *linhaPropriedade = new QVBoxLayout(pnlPropriedade);
    linhaPropriedade->setContentsMargins(0, 0, 0, 0);
    linhaPropriedade->setSpacing(2);
    linhaPropriedade->addWidget(lblPropriedade);
    linhaPropriedade->addWidget(cmbPropriedade);
    linhaPropriedade->addWidget(txtPropriedade);

    rdgPrioridade = new ui::DBRadioGroup(QStringLiteral("Prioridade da Consulta"), clientArea());
    rdgPrioridade->setObjectName(QStringLiteral("rdgPrioridade"));
    // The stored values are "0" for Normal and "1" for Urgente, in item order.
    rdgPrioridade->setItems({QStringLiteral("Normal"), QStringLiteral("Urgente")},
                            {QStringLiteral("0"), QStringLiteral("1")});
    rdgPrioridade->setColumns(2);
    // Only the constructor sets the index. FormShow does not reset it, so a second showing of the
    // same instance keeps the last priority chosen.
    rdgPrioridade->setItemIndex(0);

    grpObservacao = new QGroupBox(QStringLiteral("Observação"), clientArea());
    grpObservacao->setObjectName(QStringLiteral("grpObservacao"));
    edtObservacao = new QPlainTextEdit(grpObservacao);
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    // Tab leaves the box instead of typing a tab character.
    edtObservacao->setTabChangesFocus(true);
    auto *caixaObservacao = new QVBoxLayout(grpObservacao);
    caixaObservacao->addWidget(edtObservacao);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(pnlPropriedade);
    layout->addWidget(rdgPrioridade);
    // Stretch 1 gives the observation box all the extra height.
    layout->addWidget(grpObservacao, 1);
    resize(430, 290);

    ui::connectGuarded(btnSolicitar, &QAbstractButton::clicked, this,
                       &TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick);

    // Nothing in this file reads the flag after this.
    vNovaSolicitacao = false;
}

TF_OrdemCompraDetalhePrioridadeMonitoramento::~TF_OrdemCompraDetalhePrioridadeMonitoramento() = default;

void TF_OrdemCompraDetalhePrioridadeMonitoramento::mostraPropriedade(const QVariant &id, const QString &descricao)
{
    // Null and invalid ids are both stored as an invalid QVariant, so FormShow shows the list for
    // either. The description is still set but stays hidden.
    m_idPropriedade = id.isValid() && !id.isNull() ? id : QVariant();
    txtPropriedade->setText(descricao);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormShow()
{
    TF_Single_Form5::FormShow();
    // Reset at each showing, so leaving through "Cancelar" after an earlier "Solicitar" does not
    // read as confirmed.
    vConfirmaSolicitacao = false;
    host::AlinhaBotoes(ToolBar1);
    edtObservacao->clear();
    const bool umaPropriedade = m_idPropriedade.isValid();
    cmbPropriedade->setVisible(!umaPropriedade);
    txtPropriedade->setVisible(umaPropriedade);
    // The label points at the combo box only while the combo box is visible.
    lblPropriedade->setBuddy(umaPropriedade ? nullptr : cmbPropriedade);
    if (umaPropriedade) {
        // The property the request is for, not the host's list of another purchase.
        pnlPropriedade->setVisible(true);
        // std::max turns an itemIndex of -1 (nothing checked) into 0, so focus goes to the
        // "Normal" button.
        rdgPrioridade->button(std::max(0, rdgPrioridade->itemIndex()))->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Hidden until the list is known to offer a choice, also when it cannot be read.
    pnlPropriedade->setVisible(false);
    // Closing before opening runs the statement again at each showing, so the list follows the
    // current key-26 rows.
    Q_Propriedade->close();
    Q_Propriedade->open();
    Q_Propriedade->first();
    // An empty result clears the key. Otherwise the first row's id becomes the selection, even
    // while the line stays hidden.
    cmbPropriedade->setKeyValue(
        Q_Propriedade->isEmpty() ? QVariant() : Q_Propriedade->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value());
    // With one row the choice is already made and the line stays hidden, and with none it also
    // stays hidden. With three rows it shows and the combo box takes focus.
    const bool escolhe = Q_Propriedade->recordCount() > 1;
    pnlPropriedade->setVisible(escolhe);
    // The cast gives both branches of the conditional the same pointer type.
    QWidget *primeiro = escolhe ? static_cast<QWidget *>(cmbPropriedade)
                                : rdgPrioridade->button(std::max(0, rdgPrioridade->itemIndex()));
    primeiro->setFocus(Qt::OtherFocusReason);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick()
{
    // Set before close() so the flag is already true when the dialog has closed.
    vConfirmaSolicitacao = true;
    close();
}
