#pragma once
// "Detalhes das Propriedades Rurais": the modal record form of one rural property. Its
// editing controls are bound to the list's DS_MainTable, so the row edited here is the
// list's current row; further tabs keep the property's distances, documents, block history
// and monitoring requests.
//
// The sources are split by subject: this file's .cpp holds the data components, showing,
// tabs, closing and the tool bar; _Layout.cpp builds the tabs; _Cep.cpp the postal code and
// the ADEPARA field; _Documentos.cpp the document tab; _Monitoramento.cpp the monitoring
// requests.
#include "cep/CepDados.h"
#include "forms/TF_DetailGrid5.h"

#include <QString>
#include <QVariant>

class PropertyDistancesTab;
class QKeyEvent;
class QLabel;
class QTabWidget;
class TF_CEP;
class TF_OrdemCompraDetalhePrioridadeMonitoramento;
class QToolButton;
class TF_PropriedadeRural;
class TF_PropriedadeRuralDetalheDocumentos;

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBRadioGroup;
class DBText;
} // namespace ui

class TF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // `list` owns this form and outlives it.
    explicit TF_PropriedadeRuralDetalhe(TF_PropriedadeRural &list, QWidget *parent = nullptr);
    ~TF_PropriedadeRuralDetalhe() override;

    // Reached by the list's validation before a property row is saved.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    ui::DBEdit *DBEdit1 = nullptr;  // Inscrição Produtor
    ui::DBEdit *DBEdit3 = nullptr;  // Endereço
    // Captioned by the list with the rancher type's description.
    QLabel *Label1 = nullptr;

    // The property's documents, edited in place by the document form.
    db::Query *Q_Documentos = nullptr;
    db::DataSource *dtsDocumentos = nullptr;
    db::UpdateSql *updDocumentos = nullptr;

    // City and state of a postal code (parameter CEP).
    db::Query *Q_Cidade = nullptr;
    // The property's monitoring requests, newest first.
    db::Query *Q_Monitoramento = nullptr;
    db::DataSource *dtsMonitoramento = nullptr;
    db::UpdateSql *UPD_Monitoramento = nullptr;
    // The cattle-purchase parameters of the session's company.
    db::Query *Q_Parametro_Compra = nullptr;

    // "Dados G&erais", in tab order.
    ui::DBText *DBText1 = nullptr;   // PECUARISTA
    ui::DBEdit *DBEdit2 = nullptr;   // Nome
    ui::DBEdit *DBEdit6 = nullptr;   // CEP
    QToolButton *SpeedButton8 = nullptr;
    QToolButton *sbCadastroCep = nullptr;
    ui::DBEdit *DBEdit10 = nullptr;  // Número
    ui::DBEdit *DBEdit8 = nullptr;   // Bairro
    ui::DBText *DBText3 = nullptr;   // Cidade
    ui::DBText *DBText4 = nullptr;   // UF
    QLabel *lblNumeroADEPARA = nullptr;
    ui::DBEdit *DBEdit5 = nullptr;   // NUMERO_ADEPARA
    QLabel *lblCNPJPropriedade = nullptr;
    ui::DBEdit *edtCNPJProdutor = nullptr;
    QLabel *Label2 = nullptr;        // caption of the registration, set at every showing
    QLabel *lblCAEPF = nullptr;
    ui::DBEdit *dbeCAEPF = nullptr;
    ui::DBEdit *DBEdit7 = nullptr;   // Telefone
    ui::DBMemo *DBMemo1 = nullptr;   // Roteiro
    ui::DBMemo *DBMemo2 = nullptr;   // Observação
    ui::DBEdit *DBEdit4 = nullptr;   // ALIQUOTA_FUNRURAL
    ui::DBCheckBox *DBCheckBox1 = nullptr;

    // "Dados &Complementares".
    QWidget *TabSheet3 = nullptr;
    ui::DBEdit *DBEdit11 = nullptr;
    ui::DBEdit *DBEdit12 = nullptr;
    ui::DBEdit *DBEdit13 = nullptr;
    ui::DBRadioGroup *DBRadioGroup1 = nullptr;
    ui::DBEdit *DBEdit14 = nullptr;
    ui::DBEdit *DBEdit15 = nullptr;
    ui::DBEdit *DBEdit16 = nullptr;
    ui::DBMemo *DBMemo3 = nullptr;
    ui::DBComboBox *DBComboBox1 = nullptr;
    ui::DBEdit *DBEdit17 = nullptr;
    ui::DBEdit *DBEdit18 = nullptr;
    ui::DBEdit *edtInscricaoFundepec = nullptr;
    ui::DBEdit *edtCCIR = nullptr;
    ui::DBEdit *edtNrMatricula = nullptr;

    // "Documentos".
    QWidget *tabDocumentos = nullptr;
    ui::DBGrid *grdDocumentos = nullptr;
    QToolButton *btnInserirDocumento = nullptr;
    QToolButton *btnExcluirDocumento = nullptr;
    QToolButton *btnAlterarDocumentos = nullptr;
    // Opens the current document's stored PDF in the workstation's viewer.
    QToolButton *btnVisualizarDocumento = nullptr;

    // "D&istância".
    QWidget *TabSheet9 = nullptr;
    PropertyDistancesTab *Distancias = nullptr;

    // "C&aracterização do Sistema Produtivo".
    QWidget *TabSheet4 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QWidget *TabSheet6 = nullptr;
    QWidget *TabSheet7 = nullptr;
    QWidget *TabSheet8 = nullptr;
    QWidget *TabSheet11 = nullptr;
    ui::DBRadioGroup *DBRadioGroup18 = nullptr;  // CRIACAO_ALIMENTACAO
    ui::DBMemo *DBMemo4 = nullptr;               // PASTAGEM
    ui::DBMemo *DBMemo5 = nullptr;               // TIPOS_AGUADA
    ui::DBRadioGroup *DBRadioGroup19 = nullptr;  // TIPOS_ROCADA
    ui::DBRadioGroup *DBRadioGroup20 = nullptr;  // DESTINO_ANIMAL_MORTO
    ui::DBMemo *DBMemo6 = nullptr;               // DESTINO_MORTO_OUTROS

    // "&Histórico Bloqueio".
    QWidget *TabSheet2 = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

    // "Histórico Monitoramento".
    QWidget *tabHistoricoMonitoramento = nullptr;
    ui::DBGrid *cxGridDBBandedTableView1 = nullptr;
    QToolButton *btnIntegracaoNicePlanet = nullptr;

    // The document form, kept for this form's life.
    TF_PropriedadeRuralDetalheDocumentos *F_PropriedadeRuralDetalheDocumentos = nullptr;

    void FormShow(QObject *sender) override;
    void PageControl1Change();
    void B_NovoClick() override;
    void B_GravaClick() override;

    // Postal code.
    void DBEdit6Exit(QObject *sender);
    void SpeedButton8Click();
    // "Cadastrar Cep": the postal-code register, shown modally, freed afterwards.
    void sbCadastroCepClick();
    void DBRadioGroup20Click();

    // Documents.
    void btnInserirDocumentoClick();
    void btnAlterarDocumentosClick();
    void btnExcluirDocumentoClick();
    void btnVisualizarDocumentoClick();
    void Q_DocumentosAfterInsert(db::DataSet &dataSet);
    void Q_DocumentosAfterPost(db::DataSet &dataSet);

    // Monitoring requests.
    void Q_MonitoramentoAfterInsert(db::DataSet &dataSet);
    void Q_MonitoramentoAfterPost(db::DataSet &dataSet);
    // Refreshes the newest request while it is open (situation 0 or 1) or, after the priority
    // dialog, opens a new one at the monitoring service; what the service answers is stored in
    // the request's row at once. The list is read again afterwards, also when this fails.
    void btnIntegracaoNicePlanetClick();

    // The priority dialog of a new monitoring request, kept for this form's life.
    TF_OrdemCompraDetalhePrioridadeMonitoramento *F_OrdemCompraDetalhePrioridadeMonitoramento = nullptr;

    // The postal code in the local tables: 0 and the address in DadosCep when found, -1 when
    // not.
    int ConsultaCepLocal(const QString &pCEP);
    // The last address ConsultaCepLocal or the postal-code dialog found.
    const TDadosCEP &dadosCep() const;

    // The form's own postal-code dialog ("Pesquisa CEP"), kept for the form's life.
    TF_CEP *F_CEP = nullptr;

    // Saves the property, after refusing a postal code typed here that the local tables lack
    // ("CEP não encontrado!"): every save of the form passes here (the tool bar, the save
    // question, the first distance of a new property).
    void Grava() override;

protected:
    // Posts the distance row in edit, then the framework's question whether to save.
    bool FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaDados();
    void criaTela();
    void criaDadosGerais();
    void criaDadosComplementares();
    void criaDocumentos();
    void criaDistancias();
    void criaSistemaProdutivo();
    void criaHistoricoBloqueio();
    void criaHistoricoMonitoramento();
    void ordemTabulacao();

    // Insert on a tab that keeps its own list (documents, distances, the two histories) acts
    // on that list, or does nothing; true when the key was taken.
    bool insertNaAbaComLista(QObject *watched, QKeyEvent *key);
    // Refuses a postal code typed here that the local tables lack, naming it and giving it
    // the focus.
    void confereCep();
    // The address the postal code gave (Cidade, UF) no longer holds: the code was refused.
    void esqueceCidadeDoCep();
    // Whether the row's postal code was typed in this form (a new row, or changed from what
    // is stored).
    bool cepDigitadoAgora() const;
    void AjustaCampoADEPARA();
    // The postal code through the postal-code service (UTILIZA_WEBSERVICE_CEP = 1).
    void cepPeloServico();
    void pesquisaCepPeloServico();
    // Shows a failed or empty answer of the postal-code service and gives the postal code the
    // focus back; false when there is nothing to show (answer 0 or cancelled).
    bool falhaServicoCep(int resposta, bool aoSair);
    // Copies a resolved address into the row.
    void preencheEndereco(const TDadosCEP &dados, bool comCep);
    // A column of the list's configuration row; null when the list has none.
    QVariant configuracao(const QString &campo) const;
    bool usaServicoCep() const;
    db::Query &propriedade() const;
    // The property row posted into the pending changes (the list's validation runs) and put
    // back in edit, so that a child can refer to it.
    void postaPropriedade();
    void abreDocumentos();
    void abreLink(const QModelIndex &index, ui::DBGrid *grid, const QString &campo);
    void editaDocumento(bool novo);
    // Makes the priority dialog and wires the monitoring button.
    void criaMonitoramento();
    // The monitoring button's hint: "Solicitar Monitoramento" when there is no request or the
    // newest one has its monitoring, "Consultar Monitoramento" otherwise.
    void AtualizaDicaMonitoramento();

    TF_PropriedadeRural &m_list;
    // The form is asking whether it may close: the postal code's lookup as it is left refuses
    // quietly, for the save to decide.
    bool m_fechando = false;
    QLabel *Label3 = nullptr;   // "Propriedade Rural"
    QLabel *Label4 = nullptr;   // "Cep"
    QLabel *Label5 = nullptr;   // "Endereço"
    QLabel *Label6 = nullptr;   // "Nro."
    QLabel *Label7 = nullptr;   // "Bairro"
    QLabel *Label8 = nullptr;   // "Cidade"
    QLabel *Label9 = nullptr;   // "UF"
    QLabel *Label10 = nullptr;  // "Telefone"
    QLabel *Label11 = nullptr;  // "Roteiro"
    QLabel *Label12 = nullptr;  // "Observação"
    QLabel *Label13 = nullptr;  // "Alíquota DESCONTO"
    QLabel *Label14 = nullptr;  // "%"
};
