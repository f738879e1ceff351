/*
 * A modal record form for one document of a rural property; every data control binds to the data
 * source handed in, so it edits whatever row that source's data set is on. Two lookup queries feed
 * the type and subtype boxes, and the subtype list is filtered by the row's TIPO. FormShow and the
 * type box's enter, close-up and exit handlers share oldTipo: whenever the type really changes,
 * the subtype list is read again and the subtype reset. The file button reads a PDF, writes it
 * into the document's database row with its own UPDATE, then posts the file name through the
 * document query and leaves it in edit.
 */
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"

#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "property/DocumentFile.h"
#include "property/DocumentOpener.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/data/DBDateEdit.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a caption whose buddy is the given control, so the caption's mnemonic moves the focus
// there; its text is left empty until retranslateUi sets it.
QLabel *label(QWidget *parent, const char *name, QWidget *buddy)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The data source is kept by reference in m_documentos, so it must outlive this form; every data
// control below binds to it.
TF_PropriedadeRuralDetalheDocumentos::TF_PropriedadeRuralDetalheDocumentos(db::DataSource &dtsDocumentos,
                                                                           QWidget *parent)
    : TF_DetailGrid5(parent), m_documentos(dtsDocumentos)
{
    setObjectName(QStringLiteral("F_PropriedadeRuralDetalheDocumentos"));

    Q_Tipo = new db::Query(this);
    Q_Tipo->setObjectName(QStringLiteral("Q_Tipo"));
    // Each entry shows the code and description joined by a hyphen, under the column name
    // DESCRICAO, while CODIGO stays the stored key: code 3 with description "Escritura" is listed
    // as "3-Escritura".
    Q_Tipo->setSql(QStringList{QStringLiteral("SELECT codigo , codigo || '-' || descricao descricao"),
                               QStringLiteral("FROM VORNA_PEC.V_TIPO_DOC_PROPRIEDADE_SMGEO"),
                               QStringLiteral(" order by codigo")});
    dtsTipo = new db::DataSource(Q_Tipo, this);
    dtsTipo->setObjectName(QStringLiteral("dtsTipo"));

    Q_SubTipo = new db::Query(this);
    Q_SubTipo->setObjectName(QStringLiteral("Q_SubTipo"));
    Q_SubTipo->setSql(QStringList{QStringLiteral("SELECT codigo , codigo || '-' || descricao descricao"),
                                  QStringLiteral("FROM VORNA_PEC.V_SUBTIPO_DOC_PROPRIED_SMGEO"),
                                  QStringLiteral("where codigo_tipo = :codigo_tipo"),
                                  QStringLiteral("order by codigo")});
    // Typed Float, the same numeric reading of TIPO that tipoAtual compares, so the type copied in
    // by abreSubTipos binds as a number.
    Q_SubTipo->paramByName(QStringLiteral("codigo_tipo")).setDataType(db::FieldType::Float);
    dstSubTipo = new db::DataSource(Q_SubTipo, this);
    dstSubTipo->setObjectName(QStringLiteral("dstSubTipo"));

    // Made without a parent, so the destructor deletes it.
    opdArquivo = new property::DocumentFileDialog;

    // The fields sit in one panel so that FormShow can pass all of them to host::HabilitaControles
    // in a single call.
    pnlComponentes = new QWidget(clientArea());
    pnlComponentes->setObjectName(QStringLiteral("pnlComponentes"));
    auto *outer = new QVBoxLayout(clientArea());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlComponentes);

    txtID = new ui::DBText(pnlComponentes);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setDataSource(&m_documentos);
    txtID->setDataField(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"));
    txtID->setFrameShape(QFrame::StyledPanel);
    txtID->setMinimumWidth(90);

    edtDescricao = new ui::DBEdit(pnlComponentes);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setDataSource(&m_documentos);
    edtDescricao->setDataField(QStringLiteral("DESCRICAO"));

    edtNumero = new ui::DBEdit(pnlComponentes);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtNumero->setDataSource(&m_documentos);
    edtNumero->setDataField(QStringLiteral("NUMERO"));

    cmbTipo = new ui::DBLookupComboBox(pnlComponentes);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->setListSource(dtsTipo);
    cmbTipo->setKeyField(QStringLiteral("CODIGO"));
    cmbTipo->setListField(QStringLiteral("DESCRICAO"));
    cmbTipo->setDataSource(&m_documentos);
    cmbTipo->setDataField(QStringLiteral("TIPO"));

    cmbSubTipo = new ui::DBLookupComboBox(pnlComponentes);
    cmbSubTipo->setObjectName(QStringLiteral("cmbSubTipo"));
    cmbSubTipo->setListSource(dstSubTipo);
    cmbSubTipo->setKeyField(QStringLiteral("CODIGO"));
    cmbSubTipo->setListField(QStringLiteral("DESCRICAO"));
    cmbSubTipo->setDataSource(&m_documentos);
    cmbSubTipo->setDataField(QStringLiteral("SUB_TIPO"));

    edtDataValidade = new ui::DBDateEdit(pnlComponentes);
    edtDataValidade->setObjectName(QStringLiteral("edtDataValidade"));
    edtDataValidade->setDataSource(&m_documentos);
    edtDataValidade->setDataField(QStringLiteral("DATA_VALIDADE"));
    edtDataValidade->setMaximumWidth(120);

    edtArquivo = new ui::DBEdit(pnlComponentes);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    edtArquivo->setDataSource(&m_documentos);
    edtArquivo->setDataField(QStringLiteral("NOME_ARQUIVO"));

    // The name is the stored file's: it changes only with the file.
    edtArquivo->setReadOnly(true);

    btnArquivo = new QToolButton(pnlComponentes);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    btnArquivo->setText(QStringLiteral("..."));
    btnVisualizarArquivo = new QToolButton(pnlComponentes);
    btnVisualizarArquivo->setObjectName(QStringLiteral("btnVisualizarArquivo"));
    btnVisualizarArquivo->setIcon(ui::glyphIcon(ui::Glyph::Preview));

    lblID = label(pnlComponentes, "lblID", txtID);
    lblDescricao = label(pnlComponentes, "lblDescricao", edtDescricao);
    lblNumero = label(pnlComponentes, "lblNumero", edtNumero);
    lblTipo = label(pnlComponentes, "lblTipo", cmbTipo);
    lblSubTipo = label(pnlComponentes, "lblSubTipo", cmbSubTipo);
    lblDataValidade = label(pnlComponentes, "lblDataValidade", edtDataValidade);
    lblArquivo = label(pnlComponentes, "lblArquivo", edtArquivo);

    auto *grid = new QGridLayout(pnlComponentes);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Each row puts its caption in column 0 and its control in column 1; row 6 instead gets a
    // horizontal layout with the file name and its two buttons.
    const auto addRow = [grid](int row, QLabel *caption, QWidget *control) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row, 1);
    };
    addRow(0, lblID, txtID);
    addRow(1, lblDescricao, edtDescricao);
    addRow(2, lblNumero, edtNumero);
    addRow(3, lblTipo, cmbTipo);
    addRow(4, lblSubTipo, cmbSubTipo);
    addRow(5, lblDataValidade, edtDataValidade);
    auto *arquivo = new QHBoxLayout;
    arquivo->setSpacing(2);
    arquivo->addWidget(edtArquivo, 1);
    arquivo->addWidget(btnArquivo);
    arquivo->addWidget(btnVisualizarArquivo);
    grid->addWidget(lblArquivo, 6, 0);
    grid->addLayout(arquivo, 6, 1);
    // Column 1 takes the spare width and the empty row 7 the spare height, keeping rows 0 to 6
    // packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);
    // The id is shown, not edited.
    grid->setAlignment(txtID, Qt::AlignLeft);

    // The chain runs from the description to the view button; txtID is left out of it.
    setTabOrder(edtDescricao, edtNumero);
    setTabOrder(edtNumero, cmbTipo);
    setTabOrder(cmbTipo, cmbSubTipo);
    setTabOrder(cmbSubTipo, edtDataValidade);
    setTabOrder(edtDataValidade, edtArquivo);
    setTabOrder(edtArquivo, btnArquivo);
    setTabOrder(btnArquivo, btnVisualizarArquivo);
    FirstTabField = edtDescricao;

    // Entering records the type as it is; the close-up and exit handlers compare against it to see
    // whether the subtype must change.
    cmbTipo->onEnter = [this](QObject *sender) { cmbTipoEnter(sender); };
    cmbTipo->onExit = [this](QObject *sender) { cmbTipoExit(sender); };
    // The list closes before the chosen entry reaches the field: the close-up is handled once
    // the choice is in.
    ui::connectGuarded(cmbTipo, &ui::DBLookupComboBox::closedUp, this,
                       &TF_PropriedadeRuralDetalheDocumentos::cmbTipoPropertiesCloseUp, Qt::QueuedConnection);
    ui::connectGuarded(btnArquivo, &QToolButton::clicked, this,
                       &TF_PropriedadeRuralDetalheDocumentos::btnArquivoClick);
    ui::connectGuarded(btnVisualizarArquivo, &QToolButton::clicked, this,
                       &TF_PropriedadeRuralDetalheDocumentos::btnVisualizarArquivoClick);

    resize(520, 300);
    // Called last, because it sets texts on labels and buttons that must all exist by then.
    retranslateUi();
}

TF_PropriedadeRuralDetalheDocumentos::~TF_PropriedadeRuralDetalheDocumentos()
{
    delete opdArquivo;
}

void TF_PropriedadeRuralDetalheDocumentos::retranslateUi()
{
    TF_DetailGrid5::retranslateUi();
    setWindowTitle(tr("Documentos Propriedade Rural"));
    lblID->setText(tr("Código"));
    lblDescricao->setText(tr("Descrição"));
    lblNumero->setText(tr("Número"));
    lblTipo->setText(tr("Tipo"));
    lblSubTipo->setText(tr("SubTipo"));
    lblDataValidade->setText(tr("Data Validade"));
    lblArquivo->setText(tr("Arquivo"));
    btnArquivo->setToolTip(tr("Escolher o arquivo PDF e guardá-lo no documento"));
    btnVisualizarArquivo->setToolTip(tr("Visualizar o arquivo PDF"));
}

// The form's own MainTable is used when set; otherwise it is the data set behind the passed data
// source, which must be a db::Query. With neither, every caller, FormShow included, gets a
// db::DatabaseError.
db::Query &TF_PropriedadeRuralDetalheDocumentos::documento() const
{
    if (MainTable)
        return *MainTable;
    if (auto *query = qobject_cast<db::Query *>(m_documentos.dataSet()))
        return *query;
    throw db::DatabaseError(QStringLiteral("A lista de documentos não está ligada ao formulário."));
}

// oldTipo and each comparison with it are read through this, so both sides are the same numeric
// reading of TIPO.
double TF_PropriedadeRuralDetalheDocumentos::tipoAtual() const
{
    return documento().fieldByName(QStringLiteral("TIPO"))->asFloat();
}

// Closed and opened again, so that the list is read afresh with the row's current TIPO as its
// parameter.
void TF_PropriedadeRuralDetalheDocumentos::abreSubTipos()
{
    Q_SubTipo->close();
    Q_SubTipo->paramByName(QStringLiteral("codigo_tipo"))
        .setValue(documento().fieldByName(QStringLiteral("TIPO"))->value());
    Q_SubTipo->open();
}

void TF_PropriedadeRuralDetalheDocumentos::FormShow(QObject *sender)
{
    // The base form runs first; both lookup lists are then read again, so each showing sees the
    // current types and the subtypes of the row's type.
    TF_DetailGrid5::FormShow(sender);
    db::Query &doc = documento();
    // oldTipo starts as the type the row had before any default below.
    oldTipo = tipoAtual();

    Q_Tipo->close();
    Q_Tipo->open();
    abreSubTipos();

    // Controls stay enabled for a new row and for a row that is neither inserting nor editing; an
    // edited row with ID_INTEGRACAO 0 stays enabled, one with 57 does not.
    bool habilitado = true;
    if (doc.state() == db::DataSetState::Insert) {
        // A new row takes the first type in code order as its default; when the type list is
        // empty, TIPO stays as it was.
        Q_Tipo->first();
        if (!Q_Tipo->isEmpty()) {
            doc.fieldByName(QStringLiteral("TIPO"))->setValue(Q_Tipo->fieldByName(QStringLiteral("CODIGO"))->value());
            // The subtype list follows the type the document really starts with.
            if (tipoAtual() != oldTipo) {
                oldTipo = tipoAtual();
                abreSubTipos();
            }
        }
    } else if (doc.state() == db::DataSetState::Edit) {
        // A document the monitoring service already knows is only looked at.
        habilitado = doc.fieldByName(QStringLiteral("ID_INTEGRACAO"))->asFloat() == 0;
    }
    host::HabilitaControles(pnlComponentes, habilitado);
    // The combos and the file name are set again after the panel call, so their state follows
    // habilitado and the name stays read-only whatever that call does to each kind of control.
    cmbTipo->setEnabled(habilitado);
    cmbSubTipo->setEnabled(habilitado);
    edtArquivo->setReadOnly(true);
    // Looking at the file changes nothing.
    btnVisualizarArquivo->setEnabled(true);
}

void TF_PropriedadeRuralDetalheDocumentos::cmbTipoEnter(QObject *)
{
    oldTipo = tipoAtual();
}

// Acts only while the row is being edited and its type differs from oldTipo. Then SUB_TIPO takes
// the first code of the new type's subtypes, or is cleared when there are none: going from type 1
// to type 2 stores the first subtype of 2.
void TF_PropriedadeRuralDetalheDocumentos::trocaSubTipoSeTipoMudou()
{
    db::Query &doc = documento();
    if (!doc.isEditing() || tipoAtual() == oldTipo)
        return;
    abreSubTipos();
    Q_SubTipo->first();
    db::Field *subTipo = doc.fieldByName(QStringLiteral("SUB_TIPO"));
    if (Q_SubTipo->isEmpty())
        subTipo->clear();
    else
        subTipo->setValue(Q_SubTipo->fieldByName(QStringLiteral("CODIGO"))->value());
}

// Reached through the queued connection, so TIPO already holds the chosen entry; oldTipo is left
// alone here, and only the exit handler moves it.
void TF_PropriedadeRuralDetalheDocumentos::cmbTipoPropertiesCloseUp()
{
    trocaSubTipoSeTipoMudou();
}

void TF_PropriedadeRuralDetalheDocumentos::cmbTipoExit(QObject *)
{
    // Once any subtype change is done, oldTipo takes the type as left, so entering again and
    // leaving without a change does nothing.
    trocaSubTipoSeTipoMudou();
    oldTipo = tipoAtual();
}

void TF_PropriedadeRuralDetalheDocumentos::btnVisualizarArquivoClick()
{
    // Only the row's id is passed, which is why FormShow keeps this button enabled even when the
    // other controls are not.
    property::abreArquivoDoDocumento(
        documento().fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))->asFloat());
}

void TF_PropriedadeRuralDetalheDocumentos::btnArquivoClick()
{
    // The filter is written as description and pattern split by a bar, so the dialog offers only
    // .pdf files.
    opdArquivo->Filter = QStringLiteral("Arquivos pdf (*.pdf)|*.pdf");
    if (!opdArquivo->Execute())
        return;
    const QString caminho = opdArquivo->FileName;
    // A cancelled dialog, a blank name or a path that no longer exists ends here, before the wait
    // cursor and before any change.
    if (caminho.trimmed().isEmpty() || !QFileInfo::exists(caminho))
        return;

    ui::WaitCursor wait;
    // The file is checked and read before anything is written: a refused file leaves the
    // document as it was.
    const QByteArray conteudo = property::readDocumentFile(caminho, property::documentSizeLimit());
    const QString nome = QFileInfo(caminho).fileName();

    db::Query &doc = documento();
    // The row must exist in the database before its file is written to it: the record form
    // writes every post of its document list at once.
    if (doc.isEditing()) {
        doc.post();
        doc.edit();
    }

    // The file is written by a separate query keyed by the row's id and run at once, apart from
    // the document query's own posting.
    db::Query gravaArquivo;
    gravaArquivo.setSql(QStringList{
        QStringLiteral("UPDATE VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS SET ARQUIVO = :ARQUIVO , NOME_ARQUIVO = "
                       ":NOME_ARQUIVO  "),
        QStringLiteral("  WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :ID_PROPRIEDADE_RURAL_DOCTOS "),
    });
    gravaArquivo.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))
        .setAsFloat(doc.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))->asFloat());
    gravaArquivo.paramByName(QStringLiteral("ARQUIVO")).setAsBlob(conteudo);
    gravaArquivo.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(nome);
    gravaArquivo.execSql();

    // The row's NOME_ARQUIVO is then set to what was written, posted and put back in edit, so the
    // form keeps editing the same row afterwards.
    if (!doc.isEditing())
        doc.edit();
    doc.fieldByName(QStringLiteral("NOME_ARQUIVO"))->setAsString(nome);
    doc.post();
    doc.edit();
}
