// The record form's postal code: completing the address when the code is left or searched,
// from the local tables or through the postal-code service, and the ADEPARA field, which
// only a property of Pará carries.
#include "property/TF_PropriedadeRuralDetalhe.h"

#include "cep/TF_CEP.h"
#include "cep/TF_CepCadastro.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "property/TF_PropriedadeRural.h"
#include "search/SearchDialogs.h"
#include "ui/Dialogs.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBRadioGroup.h"

#include <QLabel>
#include <QScopeGuard>

#include <memory>

namespace {

// What a masked postal-code edit shows when nothing was typed.
const QString kCepVazio = QStringLiteral("     -   ");

// Answers of the postal-code lookups.
constexpr int kCepEncontrado = TF_CEP::Resolvido;
// ConsultaCepLocal answers with these same codes, so its callers treat the local tables and the
// service alike.
constexpr int kCepDesconhecido = TF_CEP::Desconhecido;
// Only a search or a wait the clerk cancelled gives this answer: pesquisaCepPeloServico returns
// before reporting it, and falhaServicoCep shows nothing for it.
constexpr int kPesquisaCancelada = TF_CEP::Cancelado;

} // namespace

// The ADEPARA caption and edit show only when the row's UF, trimmed, is exactly "PA". A closed or
// empty list, a row without a UF field, or any other value (lower-case "pa" included) hides both.
// Every path here that writes UF calls this afterwards, so the field follows the state at once.
void TF_PropriedadeRuralDetalhe::AjustaCampoADEPARA()
{
    const db::Query &row = propriedade();
    const db::Field *uf = row.active() && !row.isEmpty() ? row.findField(QStringLiteral("UF")) : nullptr;
    const bool para = uf && uf->asString().trimmed() == QLatin1String("PA");
    lblNumeroADEPARA->setVisible(para);
    DBEdit5->setVisible(para);
}

// The free-text memo shows only for the third choice, index 2; any other index hides it.
void TF_PropriedadeRuralDetalhe::DBRadioGroup20Click()
{
    DBMemo6->setVisible(DBRadioGroup20->itemIndex() == 2);
}

// Returns the lookup data shared with F_CEP, which holds whatever the last local or service lookup
// wrote there.
const TDadosCEP &TF_PropriedadeRuralDetalhe::dadosCep() const
{
    return F_CEP->Dados;
}

// Joins each postal code to its city by ID_CIDADE and copies the first row into F_CEP->Dados. With
// no row it returns kCepDesconhecido and leaves Dados as the last lookup left it. The property row
// is never touched here.
int TF_PropriedadeRuralDetalhe::ConsultaCepLocal(const QString &pCEP)
{
    db::Query query;
    query.setSql(QStringList{
        QStringLiteral("SELECT C.ID_CIDADE IDCidade, C.CODIGO_MUNICIPIO_IBGE CodigoMunicipio, CEP.CEP,"),
        QStringLiteral("       CEP.LOGRADOURO Endereco, C.UF, C.DESCRICAO Municipio, CEP.BAIRRO Bairro"),
        QStringLiteral("  FROM VORNA_FIN.CEP CEP, VORNA_FIN.CIDADE C"),
        QStringLiteral(" WHERE C.ID_CIDADE = CEP.CODIGO_CIDADE"),
        QStringLiteral("   AND CEP.CEP = :CEP"),
    });
    query.paramByName(QStringLiteral("CEP")).setAsString(pCEP);
    query.open();
    if (query.isEmpty())
        return kCepDesconhecido;
    TDadosCEP &DadosCep = F_CEP->Dados;
    DadosCep.IDCidade = query.fieldByName(QStringLiteral("IDCidade"))->asFloat();
    DadosCep.CodigoMunicipio = query.fieldByName(QStringLiteral("CodigoMunicipio"))->asString();
    DadosCep.CEP = query.fieldByName(QStringLiteral("CEP"))->asString();
    DadosCep.Endereco = query.fieldByName(QStringLiteral("Endereco"))->asString();
    DadosCep.UF = query.fieldByName(QStringLiteral("UF"))->asString();
    DadosCep.Municipio = query.fieldByName(QStringLiteral("Municipio"))->asString();
    DadosCep.Bairro = query.fieldByName(QStringLiteral("Bairro"))->asString();
    return kCepEncontrado;
}

// Runs when the CEP edit loses focus. With a closed or empty list nothing happens. Otherwise it
// decides whether the code needs a lookup, takes either the service path or the local tables, and
// then checks the code against the tables unless the form is closing.
void TF_PropriedadeRuralDetalhe::DBEdit6Exit(QObject *)
{
    db::Query &row = propriedade();
    if (!row.active() || row.isEmpty())
        return;
    const db::Field *cep = row.fieldByName(QStringLiteral("CEP"));
    // The masked edit shows kCepVazio when untouched, so that text and a blank one both count as
    // nothing typed.
    const bool digitado = DBEdit6->editText() != kCepVazio && !DBEdit6->editText().trimmed().isEmpty();
    // A change of nullness counts as well as a change of text: a code typed into a row whose old
    // value was null is a change.
    const bool alterado = cep->isNull() != cep->oldValue().isNull()
        || cep->asString() != cep->oldValue().toString();
    // A new row looks up any typed code; a row in edit looks up only a code that differs from the
    // stored one. Example: Edit state with the current code equal to the stored one gives age
    // false and an early return, so tabbing through an unchanged code does nothing.
    const bool age = (row.state() == db::DataSetState::Insert && digitado)
        || (row.state() == db::DataSetState::Edit && digitado && alterado);
    if (!age)
        return;

    // The service path ends here: neither the local city query nor the validity warning below
    // runs.
    if (usaServicoCep()) {
        cepPeloServico();
        return;
    }

    const QString codigo = cep->asString();
    {
        // The guard closes Q_Cidade on every way out of the block, including an exception from
        // open or setValue. Closing first lets the new parameter take effect on reopening.
        const auto fecha = qScopeGuard([this] { Q_Cidade->close(); });
        Q_Cidade->close();
        Q_Cidade->paramByName(QStringLiteral("CEP")).setAsString(codigo);
        Q_Cidade->open();
        if (!Q_Cidade->isEmpty()) {
            row.fieldByName(QStringLiteral("Cidade"))->setValue(Q_Cidade->fieldByName(QStringLiteral("DESCRICAO"))->value());
            row.fieldByName(QStringLiteral("UF"))->setValue(Q_Cidade->fieldByName(QStringLiteral("UF"))->value());
            // Only city and state come from Q_Cidade. The street is read from the postal table by
            // code, and a missing one clears Endereço. Bairro keeps what was typed.
            const QVariant logradouro = host::BuscaValor(QStringLiteral("VORNA_FIN.CEP"), QStringLiteral("LOGRADOURO"),
                                                         QStringLiteral("CEP"), codigo);
            row.fieldByName(QStringLiteral("Endereço"))->setValue(logradouro.isNull() ? QVariant() : logradouro);
            AjustaCampoADEPARA();
        } else {
            esqueceCidadeDoCep();
        }
    }

    // While the form asks whether it may close, the save that may follow checks the code.
    if (!codigo.trimmed().isEmpty() && !m_fechando) {
        db::Query valida;
        valida.setSql(QStringList{
            QStringLiteral("SELECT /*PRG#3398*/ C.DESCRICAO  FROM VORNA_FIN.CIDADE C, VORNA_FIN.CEP CEP "),
            QStringLiteral(" WHERE C.CODIGO = CEP.CODIGO_CIDADE "),
            QStringLiteral("   AND CEP.CEP = :CEP "),
        });
        valida.paramByName(QStringLiteral("CEP")).setAsString(codigo);
        valida.open();
        // This check only warns: the code stays in the row and focus moves on.
        if (valida.isEmpty())
            ui::Dialogs::current().messageDlg(QStringLiteral("CEP Inválido!!"), ui::MsgType::Warning,
                                              ui::MsgButton::OK);
    }
}

// With the service, the search runs there. Otherwise it opens the grid search over the local
// postal tables and treats the chosen code as if it had been typed into the edit.
void TF_PropriedadeRuralDetalhe::SpeedButton8Click()
{
    if (usaServicoCep()) {
        pesquisaCepPeloServico();
        return;
    }
    DBEdit6->setFocus(Qt::OtherFocusReason);
    // Without the search dialog the click ends in an error instead of a search.
    if (!F_PesquisaGlobal5)
        throw db::DatabaseError(QStringLiteral("A pesquisa de CEP não está disponível."));
    const QVariant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG#3398*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO \"Cidade\", "
                       "C.UF \"Estado\"  FROM VORNA_FIN.CEP, VORNA_FIN.CIDADE C  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE"),
        1, 3, 1, pgWordSearch, QString());
    // An invalid or null answer means nothing was chosen and leaves the row as it was.
    if (!escolhido.isValid() || escolhido.isNull())
        return;
    db::Query &row = propriedade();
    if (!row.isEditing())
        row.edit();
    row.fieldByName(QStringLiteral("CEP"))->setAsString(escolhido.toString());
    // Called directly so the chosen code fills city, state and street as leaving the field would.
    // In Edit state it acts only if the code differs from the stored one.
    DBEdit6Exit(DBEdit6);
}

// Opens the postal-code registration modally; nothing it saves is read back into the row here.
void TF_PropriedadeRuralDetalhe::sbCadastroCepClick()
{
    // Created for this use and freed afterwards, also when showing it fails.
    const std::unique_ptr<TF_CepCadastro> F_CepCadastro = std::make_unique<TF_CepCadastro>(this);
    F_CepCadastro->exec();
}

// Looks up the edit's text, not the field's value, through the service. A found code fills street,
// district, city and state but keeps the code as typed. Any other answer shows its message and
// throws db::Abort, so nothing after the lookup runs. While the form asks whether it may close, it
// returns quietly instead.
void TF_PropriedadeRuralDetalhe::cepPeloServico()
{
    const int resposta = F_CEP->Consulta(DBEdit6->text());
    if (resposta != kCepEncontrado) {
        // A code the service does not know takes its predecessor's city away; a service that
        // could not answer says nothing about the code.
        if (resposta == kCepDesconhecido)
            esqueceCidadeDoCep();
        // While the form asks whether it may close, the save that may follow checks the code.
        if (m_fechando)
            return;
        falhaServicoCep(resposta, true);
        throw db::Abort();
    }
    preencheEndereco(F_CEP->Dados, false);
}

void TF_PropriedadeRuralDetalhe::esqueceCidadeDoCep()
{
    // The city and state shown belong to the code beside them; the street and district, which
    // the clerk may have typed, stay.
    db::Query &row = propriedade();
    // A row that is not being edited or inserted is left alone: nothing is cleared.
    if (!row.isEditing())
        return;
    row.fieldByName(QStringLiteral("Cidade"))->clear();
    row.fieldByName(QStringLiteral("UF"))->clear();
    AjustaCampoADEPARA();
}

// A code picked in the service search is written too, since it came from the search. A cancelled
// search does nothing, and a failure stops after its message.
void TF_PropriedadeRuralDetalhe::pesquisaCepPeloServico()
{
    const int resposta = F_CEP->Pesquisa();
    if (resposta == kPesquisaCancelada)
        return;
    if (falhaServicoCep(resposta, false))
        return;
    preencheEndereco(F_CEP->Dados, true);
}

// Returns false only for a found code and true for every other answer. An unknown code is a
// warning when leaving the field and an error after a search; a cancelled wait shows nothing; any
// other answer reports a communication failure.
bool TF_PropriedadeRuralDetalhe::falhaServicoCep(int resposta, bool aoSair)
{
    if (resposta == kCepEncontrado)
        return false;
    if (resposta == kCepDesconhecido)
        ui::Dialogs::current().messageDlg(QStringLiteral("CEP não encontrado!"),
                                          aoSair ? ui::MsgType::Warning : ui::MsgType::Error, ui::MsgButton::OK);
    // A wait the clerk cancelled needs no word: the code stays as typed, nothing was written.
    else if (resposta != kPesquisaCancelada)
        ui::Dialogs::current().messageDlg(QStringLiteral("Falha na Comunicação!"), ui::MsgType::Error,
                                          ui::MsgButton::OK);
    // After leaving the field, focus always goes back to the CEP edit; after a search, only when
    // the edit is shown and enabled and so can take it.
    if (aoSair || (DBEdit6->isVisible() && DBEdit6->isEnabled()))
        DBEdit6->setFocus(Qt::OtherFocusReason);
    return true;
}

// Writes every address part from dados, putting the row in edit first. Unlike the local path, it
// overwrites Bairro too. comCep also writes the code, for a code that came from a search.
void TF_PropriedadeRuralDetalhe::preencheEndereco(const TDadosCEP &dados, bool comCep)
{
    db::Query &row = propriedade();
    if (!row.isEditing())
        row.edit();
    if (comCep)
        row.fieldByName(QStringLiteral("CEP"))->setAsString(dados.CEP);
    row.fieldByName(QStringLiteral("Endereço"))->setAsString(dados.Endereco);
    row.fieldByName(QStringLiteral("Bairro"))->setAsString(dados.Bairro);
    row.fieldByName(QStringLiteral("Cidade"))->setAsString(dados.Municipio);
    row.fieldByName(QStringLiteral("UF"))->setAsString(dados.UF);
    AjustaCampoADEPARA();
    // Focus moves on to the street edit, so the clerk continues after the code.
    DBEdit3->setFocus(Qt::OtherFocusReason);
}
