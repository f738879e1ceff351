#pragma once
// "Documentos Propriedade Rural": the modal record form of one document of a property,
// bound to the record form's document list; the PDF is stored in the database.
//
// The record form opens it with NovoRegistro / AlteraRegistro on its document list; every
// post of that list is written to the database at once by the record form, which is what
// lets the file be stored against a document that was only just created.
#include "forms/TF_DetailGrid5.h"
#include "property/DocumentFileDialog.h"

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBText;
} // namespace ui

class TF_PropriedadeRuralDetalheDocumentos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // The controls edit the rows of `dtsDocumentos` (the record form's document list).
    explicit TF_PropriedadeRuralDetalheDocumentos(db::DataSource &dtsDocumentos, QWidget *parent = nullptr);
    ~TF_PropriedadeRuralDetalheDocumentos() override;

    // Document types and the subtypes of one type (parameter codigo_tipo).
    db::Query *Q_Tipo = nullptr;
    db::DataSource *dtsTipo = nullptr;
    db::Query *Q_SubTipo = nullptr;
    db::DataSource *dstSubTipo = nullptr;
    // Picks the PDF.
    property::DocumentFileDialog *opdArquivo = nullptr;
    // The document type when the type list was entered or last handled.
    double oldTipo = 0;

    QWidget *pnlComponentes = nullptr;
    QLabel *lblID = nullptr;
    ui::DBText *txtID = nullptr;
    QLabel *lblDescricao = nullptr;
    ui::DBEdit *edtDescricao = nullptr;
    QLabel *lblNumero = nullptr;
    ui::DBEdit *edtNumero = nullptr;
    QLabel *lblTipo = nullptr;
    ui::DBLookupComboBox *cmbTipo = nullptr;
    QLabel *lblSubTipo = nullptr;
    ui::DBLookupComboBox *cmbSubTipo = nullptr;
    QLabel *lblDataValidade = nullptr;
    ui::DBDateEdit *edtDataValidade = nullptr;
    QLabel *lblArquivo = nullptr;
    ui::DBEdit *edtArquivo = nullptr;
    QToolButton *btnArquivo = nullptr;
    // Opens the stored PDF in the workstation's viewer (also for a document only looked at).
    QToolButton *btnVisualizarArquivo = nullptr;

    void FormShow(QObject *sender) override;
    // Stores the chosen PDF in the document row.
    void btnArquivoClick();
    void btnVisualizarArquivoClick();
    void cmbTipoEnter(QObject *sender);
    void cmbTipoExit(QObject *sender);
    // The type list closed.
    void cmbTipoPropertiesCloseUp();

protected:
    void retranslateUi() override;

private:
    // The document row: the query the form was handed, else the one behind dtsDocumentos.
    db::Query &documento() const;
    double tipoAtual() const;
    // A changed type takes its subtypes and its first subtype.
    void trocaSubTipoSeTipoMudou();
    void abreSubTipos();

    db::DataSource &m_documentos;
};
