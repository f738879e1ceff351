// The record form's document tab: the property's documents, edited in the document form,
// written to the database as each change is posted, their stored PDFs opened in the
// workstation's viewer. A document the monitoring service already knows is never removed,
// only marked deleted.
#include "property/TF_PropriedadeRuralDetalhe.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "property/DocumentOpener.h"
#include "property/TF_PropriedadeRural.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "ui/Dialogs.h"
#include "ui/data/DBGrid.h"

#include <QDesktopServices>
#include <QUrl>

void TF_PropriedadeRuralDetalhe::abreDocumentos()
{
    const db::Query &row = propriedade();
    const db::Field *id = row.active() && !row.isEmpty() ? row.findField(QStringLiteral("ID_PROPRIEDADE_RURAL")) : nullptr;
    Q_Documentos->close();
    Q_Documentos->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(id ? id->asFloat() : 0);
    Q_Documentos->open();
}

void TF_PropriedadeRuralDetalhe::editaDocumento(bool novo)
{
    // On an empty list there is no document to change: changing starts a new one, as
    // including does.
    if (!Q_Documentos->active() || Q_Documentos->isEmpty())
        novo = true;
    db::Query &row = propriedade();
    const bool propriedadeNova =
        row.state() == db::DataSetState::Insert || row.updateStatus() == db::UpdateStatus::Inserted;
    if (novo && propriedadeNova) {
        // A document is written as soon as it is posted and refers to its property: a new
        // property reaches the database first, through its validation. A refusal has said
        // why and leaves the row in edit; the document form does not open.
        Grava();
        if (!row.isEditing())
            row.edit();
    } else {
        postaPropriedade();
    }
    if (novo)
        F_PropriedadeRuralDetalheDocumentos->NovoRegistro(*Q_Documentos);
    else
        F_PropriedadeRuralDetalheDocumentos->AlteraRegistro(*Q_Documentos);
    abreDocumentos();
}

void TF_PropriedadeRuralDetalhe::btnInserirDocumentoClick()
{
    editaDocumento(true);
}

void TF_PropriedadeRuralDetalhe::btnAlterarDocumentosClick()
{
    editaDocumento(false);
}

void TF_PropriedadeRuralDetalhe::btnExcluirDocumentoClick()
{
    if (!Q_Documentos->active() || Q_Documentos->isEmpty())
        return;
    if (ui::Dialogs::current().messageDlg(QStringLiteral("Deseja excluir registro?"), ui::MsgType::Confirmation,
                                          ui::MsgButton::Yes | ui::MsgButton::No)
        != ui::MsgButton::Yes)
        return;
    try {
        const db::Field *integracao = Q_Documentos->fieldByName(QStringLiteral("ID_INTEGRACAO"));
        if (integracao->isNull() || integracao->asFloat() <= 0) {
            Q_Documentos->deleteRecord();
        } else {
            // The service knows the document: it stays, marked, and leaves the list.
            Q_Documentos->edit();
            Q_Documentos->fieldByName(QStringLiteral("EXCLUIDO"))->setAsFloat(1);
            Q_Documentos->post();
        }
        Q_Documentos->applyUpdates();
    } catch (...) {
        // Nothing was written: the document is shown as it was.
        if (Q_Documentos->isEditing())
            Q_Documentos->cancel();
        Q_Documentos->cancelUpdates();
        throw;
    }
    Q_Documentos->commitUpdates();
    abreDocumentos();
}

void TF_PropriedadeRuralDetalhe::btnVisualizarDocumentoClick()
{
    if (!Q_Documentos->active() || Q_Documentos->isEmpty())
        return;
    property::abreArquivoDoDocumento(
        Q_Documentos->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))->asFloat());
}

void TF_PropriedadeRuralDetalhe::Q_DocumentosAfterInsert(db::DataSet &dataSet)
{
    const db::Query &row = propriedade();
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))
        ->setAsFloat(host::ProximoSequencial(QStringLiteral("VORNA_PEC.SQ_PROPRIEDADE_RURAL_DOCTOS")));
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        ->setValue(row.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value());
    dataSet.fieldByName(QStringLiteral("EXCLUIDO"))->setAsFloat(0);
    dataSet.fieldByName(QStringLiteral("TIPO"))->setAsFloat(1);
}

void TF_PropriedadeRuralDetalhe::Q_DocumentosAfterPost(db::DataSet &)
{
    Q_Documentos->applyUpdates();
    Q_Documentos->commitUpdates();
}

void TF_PropriedadeRuralDetalhe::abreLink(const QModelIndex &index, ui::DBGrid *grid, const QString &campo)
{
    if (!index.isValid() || index.column() != grid->columnOfField(campo))
        return;
    db::DataSet *dataSet = grid->dataSet();
    const db::Field *field = dataSet ? dataSet->findField(campo) : nullptr;
    if (!field)
        return;
    const QString texto = dataSet->cellText(index.row(), field->index()).trimmed();
    if (texto.isEmpty())
        return;
    // Only a web address is opened: the text comes from outside, and another scheme could
    // run a program or open a local file.
    const QUrl url = QUrl::fromUserInput(texto);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}
