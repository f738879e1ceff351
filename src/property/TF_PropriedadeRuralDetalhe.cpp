#include "property/TF_PropriedadeRuralDetalhe.h"

#include "cep/TF_CEP.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "library/Rotinas.h"
#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "property/DocumentStatements.h"
#include "property/MonitoringStatements.h"
#include "property/PropertyDistancesTab.h"
#include "property/TF_PropriedadeRural.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/EnterKey.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBRadioGroup.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(TF_PropriedadeRural &list, QWidget *parent)
    : TF_DetailGrid5(parent), m_list(list)
{
    setObjectName(QStringLiteral("F_PropriedadeRuralDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes das Propriedades Rurais"));
    criaDados();
    criaTela();
    FirstTabField = DBEdit2;
    // Its own postal-code dialog, owned by the form and freed with it.
    F_CEP = new TF_CEP(this);
    // Kept for this form's life, without owner, and released with it.
    F_PropriedadeRuralDetalheDocumentos = new TF_PropriedadeRuralDetalheDocumentos(*dtsDocumentos, nullptr);
    criaMonitoramento();
}

TF_PropriedadeRuralDetalhe::~TF_PropriedadeRuralDetalhe()
{
    TF_CEP *cep = F_CEP;
    F_CEP = nullptr;
    delete cep;
    delete F_PropriedadeRuralDetalheDocumentos;
    delete F_OrdemCompraDetalhePrioridadeMonitoramento;
}

void TF_PropriedadeRuralDetalhe::criaDados()
{
    Q_Cidade = new db::Query(this);
    Q_Cidade->setObjectName(QStringLiteral("Q_Cidade"));
    Q_Cidade->setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 3398*/ C.DESCRICAO, C.UF, C.ID_CIDADE"),
        QStringLiteral("  FROM VORNA_FIN.CEP CEP, VORNA_FIN.CIDADE C"),
        QStringLiteral(" WHERE (CEP.CODIGO_CIDADE = C.ID_CIDADE) AND"),
        QStringLiteral("       (CEP.CEP = :CEP)"),
    });
    Q_Cidade->paramByName(QStringLiteral("CEP")).setDataType(db::FieldType::String);

    Q_Documentos = new db::Query(this);
    Q_Documentos->setObjectName(QStringLiteral("Q_Documentos"));
    Q_Documentos->setDatabaseName(QStringLiteral("Data_base"));
    updDocumentos = new db::UpdateSql(this);
    updDocumentos->setObjectName(QStringLiteral("updDocumentos"));
    property::setDocumentStatements(*Q_Documentos, *updDocumentos);
    Q_Documentos->setCachedUpdates(true);
    Q_Documentos->setUpdateObject(updDocumentos);
    Q_Documentos->afterInsert = [this](db::DataSet &dataSet) { Q_DocumentosAfterInsert(dataSet); };
    Q_Documentos->afterPost = [this](db::DataSet &dataSet) { Q_DocumentosAfterPost(dataSet); };
    dtsDocumentos = new db::DataSource(Q_Documentos, this);
    dtsDocumentos->setObjectName(QStringLiteral("dtsDocumentos"));

    Q_Monitoramento = new db::Query(this);
    Q_Monitoramento->setObjectName(QStringLiteral("Q_Monitoramento"));
    UPD_Monitoramento = new db::UpdateSql(this);
    UPD_Monitoramento->setObjectName(QStringLiteral("UPD_Monitoramento"));
    property::setMonitoringStatements(*Q_Monitoramento, *UPD_Monitoramento);
    Q_Monitoramento->setCachedUpdates(true);
    Q_Monitoramento->setUpdateObject(UPD_Monitoramento);
    Q_Monitoramento->afterInsert = [this](db::DataSet &dataSet) { Q_MonitoramentoAfterInsert(dataSet); };
    Q_Monitoramento->afterPost = [this](db::DataSet &dataSet) { Q_MonitoramentoAfterPost(dataSet); };
    dtsMonitoramento = new db::DataSource(Q_Monitoramento, this);
    dtsMonitoramento->setObjectName(QStringLiteral("dtsMonitoramento"));

    Q_Parametro_Compra = new db::Query(this);
    Q_Parametro_Compra->setObjectName(QStringLiteral("Q_Parametro_Compra"));
    Q_Parametro_Compra->setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 3356*/ CODIGO_EMPRESA,"),
        QStringLiteral("       CATEGORIA_ENTRADA_CT,"),
        QStringLiteral("       CASE UNIDADE_COMPRA WHEN 'A' THEN '@' ELSE UNIDADE_COMPRA END UNIDADE_COMPRA,"),
        QStringLiteral("       VISUALIZA_COMPRA_TRANSFERENCIA,"),
        QStringLiteral("       UTILIZA_LIBERACAO_PRECO,"),
        QStringLiteral("       PROGRAMA_BONUS,"),
        QStringLiteral("       VALIDA_CADAST_AMBIENTAL_RURAL,"),
        QStringLiteral("       INFORMAR_COMPRADOR_OC,"),
        QStringLiteral("       CONTROLE_DESCONTO,"),
        QStringLiteral("       CONTA_BANCARIA_FAVORECIDO,"),
        QStringLiteral("       UTILIZA_FECHAMENTO_PREVISAO,"),
        QStringLiteral("       UTILIZA_INTEGRACAO_NICEPLANET,"),
        QStringLiteral("       NICEPLANET_CODIGO_UNIDADE,"),
        QStringLiteral("       VISUALIZA_NEGOCIACAO_PESO_VIVO,"),
        QStringLiteral("       VALIDAR_COTA_OC,"),
        QStringLiteral("       VALIDAR_COTA_METODO,"),
        QStringLiteral("       COTA_ABATE_DATA_DIGITACAO"),
        QStringLiteral("  FROM VORNA_PEC.PARAMETRO_ORDEM_COMPRA_GADO"),
        QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    Q_Parametro_Compra->paramByName(QStringLiteral("CODIGO_EMPRESA")).setDataType(db::FieldType::Float);
}

// Helpers --------------------------------------------------------------------------------

db::Query &TF_PropriedadeRuralDetalhe::propriedade() const
{
    return *m_list.MainTable;
}

QVariant TF_PropriedadeRuralDetalhe::configuracao(const QString &campo) const
{
    db::Query *config = m_list.Q_ConfigVorna;
    if (!config)
        return QVariant();
    if (!config->active())
        config->open();
    if (config->isEmpty())
        return QVariant();
    const db::Field *field = config->findField(campo);
    return field && !field->isNull() ? field->value() : QVariant();
}

bool TF_PropriedadeRuralDetalhe::usaServicoCep() const
{
    const QVariant valor = configuracao(QStringLiteral("UTILIZA_WEBSERVICE_CEP"));
    return !valor.isNull() && valor.toDouble() == 1;
}

void TF_PropriedadeRuralDetalhe::postaPropriedade()
{
    db::Query &row = propriedade();
    if (row.isEditing())
        row.post();
    row.edit();
}

namespace {

// The row's value of a field the list may not carry; null when it does not.
QVariant valorDaLinha(const db::Query &row, const QString &campo)
{
    if (!row.active() || row.isEmpty())
        return QVariant();
    const db::Field *field = row.findField(campo);
    return field && !field->isNull() ? field->value() : QVariant();
}

} // namespace

// Showing and tabs ----------------------------------------------------------------------

void TF_PropriedadeRuralDetalhe::FormShow(QObject *sender)
{
    TF_DetailGrid5::FormShow(sender);
    db::Query &row = propriedade();
    // The list may make its history source after this form.
    if (DBGrid1->dataSource() != m_list.DS_HistoricoBloqueioPropriedade)
        DBGrid1->setDataSource(m_list.DS_HistoricoBloqueioPropriedade);

    const QVariant pais = configuracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    const QVariant nomenclatura = configuracao(QStringLiteral("NOMENCLATURA_INSC_PRODUTOR"));
    if (pais.toDouble() != 55 && !nomenclatura.isNull())
        Label2->setText(nomenclatura.toString());
    else if (valorDaLinha(row, QStringLiteral("Tipo_Entidade")).toString() == QLatin1String("F")
             && valorDaLinha(row, QStringLiteral("POSSUI_CNPJ")).toDouble() == 1)
        Label2->setText(QStringLiteral("Inscrição Estadual"));
    else
        Label2->setText(QStringLiteral("Inscrição Produtor"));
    // The list gives the field its mask as it opens; the edit carries the same one.
    edtCNPJProdutor->setEditMask(m_list.MASK_CNPJ);

    PageControl1->setCurrentWidget(TabSheet1);
    DBEdit2->setFocus(Qt::OtherFocusReason);
    DBRadioGroup20Click();

    Distancias->abreDistancias();
    AjustaCampoADEPARA();
    abreDocumentos();

    const double id = valorDaLinha(row, QStringLiteral("ID_PROPRIEDADE_RURAL")).toDouble();
    Q_Monitoramento->close();
    Q_Monitoramento->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(id);
    Q_Monitoramento->open();

    Q_Parametro_Compra->close();
    Q_Parametro_Compra->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(host::EmpresaAtual().toDouble());
    Q_Parametro_Compra->open();
}

void TF_PropriedadeRuralDetalhe::PageControl1Change()
{
    QWidget *tab = PageControl1->currentWidget();
    if (tab == TabSheet1) {
        DBEdit2->setFocus(Qt::TabFocusReason);
    } else if (tab == TabSheet3) {
        DBEdit11->setFocus(Qt::TabFocusReason);
    } else if (tab == TabSheet2) {
        DBGrid1->setFocus(Qt::TabFocusReason);
    } else if (tab == TabSheet4) {
        PageControl2->setFocus(Qt::TabFocusReason);
        PageControl2->setCurrentWidget(TabSheet5);
        // The next control after the page control is the first one of its page (the tab
        // bar's own scroll buttons are not controls of the form).
        for (QWidget *w = PageControl2->nextInFocusChain(); w && w != PageControl2; w = w->nextInFocusChain()) {
            if (TabSheet5->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

// Closing -------------------------------------------------------------------------------

bool TF_PropriedadeRuralDetalhe::cepDigitadoAgora() const
{
    const db::Query &row = propriedade();
    if (!row.active() || row.isEmpty())
        return false;
    const db::Field *campo = row.findField(QStringLiteral("CEP"));
    if (!campo)
        return false;
    if (row.state() == db::DataSetState::Insert)
        return true;
    return campo->value().toString().trimmed() != campo->oldValue().toString().trimmed();
}

void TF_PropriedadeRuralDetalhe::confereCep()
{
    // The local tables decide, whatever the configuration says: a code resolved through the
    // postal-code service is copied into them by the service's lookup. Only a code typed in
    // this form is checked: a stored one the tables have lost must not keep the clerk from
    // saving a property whose postal code they did not touch.
    const QString cep = valorDaLinha(propriedade(), QStringLiteral("CEP")).toString().trimmed();
    if (cep.isEmpty() || !cepDigitadoAgora() || ConsultaCepLocal(cep) == 0)
        return;
    ui::Dialogs::current().messageDlg(QStringLiteral("CEP não encontrado!"), ui::MsgType::Error, ui::MsgButton::OK);
    PageControl1->setCurrentWidget(TabSheet1);
    DBEdit6->setFocus(Qt::OtherFocusReason);
    throw db::Abort();
}

void TF_PropriedadeRuralDetalhe::Grava()
{
    confereCep();
    TF_DetailGrid5::Grava();
}

bool TF_PropriedadeRuralDetalhe::FormClose()
{
    // The postal code is checked by the save the question may lead to, not by closing: the
    // clerk can always leave without saving.
    const QScopedValueRollback fechando(m_fechando, true);
    Distancias->postaDistanciaEmEdicao();
    return TF_DetailGrid5::FormClose();
}

// Tool bar ------------------------------------------------------------------------------

namespace {

// A property is saved through the tool bar only with at least one distance.
void exigeDistancia(PropertyDistancesTab &distancias)
{
    distancias.postaDistanciaEmEdicao();
    if (distancias.semDistancias()) {
        ui::Dialogs::current().messageDlg(QStringLiteral("É necessário informar a distância da propriedade rural"),
                                          ui::MsgType::Warning, ui::MsgButton::OK);
        throw db::Abort();
    }
}

} // namespace

void TF_PropriedadeRuralDetalhe::B_GravaClick()
{
    exigeDistancia(*Distancias);
    db::Query &row = propriedade();
    if (!row.isEditing())
        row.edit();
    TF_DetailGrid5::B_GravaClick();
}

void TF_PropriedadeRuralDetalhe::B_NovoClick()
{
    exigeDistancia(*Distancias);
    TF_DetailGrid5::B_NovoClick();
    PageControl1->setCurrentWidget(TabSheet1);
}

// Keys ------------------------------------------------------------------------------------

namespace {

// The ADEPARA number takes the digits and backspace; every other character is dropped.
// Keys that type no character (arrows, Delete, Tab, Enter) are not characters and still work.
bool teclaAceitaNoADEPARA(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || ui::isEnterKey(key) || key->key() == Qt::Key_Tab
        || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
        return true;
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return true;
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

} // namespace

bool TF_PropriedadeRuralDetalhe::insertNaAbaComLista(QObject *watched, QKeyEvent *key)
{
    if (key->key() != Qt::Key_Insert || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
        || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this
        || watched != (QApplication::focusWidget() ? QApplication::focusWidget() : this))
        return false;
    QWidget *aba = PageControl1->currentWidget();
    if (aba != tabDocumentos && aba != TabSheet9 && aba != TabSheet2 && aba != tabHistoricoMonitoramento)
        return false;
    // Not the form's "&Novo" (save and start another property): the tab's own list.
    if (key->type() == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    if (aba == tabDocumentos && btnInserirDocumento->isEnabled())
        btnInserirDocumento->click();
    else if (aba == TabSheet9 && Distancias->Adiciona->isEnabled())
        Distancias->Adiciona->trigger();
    return true;
}

bool TF_PropriedadeRuralDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (insertNaAbaComLista(watched, key))
            return true;
        if (watched == DBEdit6 && key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                SpeedButton8->click();
            else
                key->accept();
            return true;
        }
        if (watched == DBEdit5 && event->type() == QEvent::KeyPress && !teclaAceitaNoADEPARA(key))
            return true;
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

// Monitoring requests -----------------------------------------------------------------------

void TF_PropriedadeRuralDetalhe::Q_MonitoramentoAfterInsert(db::DataSet &dataSet)
{
    dataSet.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))
        ->setAsFloat(host::ProximoSequencial(QStringLiteral("vorna_pec.sq_ordem_compra_monitoramento")));
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        ->setValue(valorDaLinha(propriedade(), QStringLiteral("ID_PROPRIEDADE_RURAL")));
    dataSet.fieldByName(QStringLiteral("USUARIO_SOLICITACAO"))->setAsString(host::UsuarioAtual());
}

void TF_PropriedadeRuralDetalhe::Q_MonitoramentoAfterPost(db::DataSet &)
{
    Q_Monitoramento->applyUpdates();
    Q_Monitoramento->commitUpdates();
}
