// The record form's monitoring requests: the button that opens a new socio-environmental
// monitoring request for the property at the monitoring service, or refreshes the one still
// open, and stores what the service answers in the property's request list.
#include "property/TF_PropriedadeRuralDetalhe.h"

#include "db/Query.h"
#include "library/Rotinas.h"
#include "monitoring/NicePlanetAPI.h"
#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "property/TF_PropriedadeRural.h"
#include "ui/ActionGuard.h"
#include "ui/data/DBRadioGroup.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// Request situations the button refreshes instead of opening a new request.
constexpr int kEmAberto = 0;
constexpr int kEmAnalise = 1;
// The situation of a request that the service has answered with its monitoring.
const QString kRespondida = QStringLiteral("2");

db::Field &campo(db::DataSet &dataSet, const char *nome)
{
    return *dataSet.fieldByName(QString::fromLatin1(nome));
}

void poeTexto(db::DataSet &dataSet, const char *nome, const QString &valor)
{
    campo(dataSet, nome).setAsString(valor);
}

// A date the service did not give (or gave in a form that cannot be read) is stored empty.
void poeData(db::DataSet &dataSet, const char *nome, const QDateTime &valor)
{
    if (valor.isValid())
        campo(dataSet, nome).setValue(valor);
    else
        campo(dataSet, nome).clear();
}

// The monitoring's own columns, as the service reported them.
void poeMonitoramento(db::DataSet &linha, const TMonitoramento &m)
{
    poeTexto(linha, "BIOMA", m.bioma);
    poeTexto(linha, "LATITUDE", m.latitude);
    poeTexto(linha, "LONGITUDE", m.longitude);
    poeTexto(linha, "COORDENADAS_ALTERADAS", m.coordenadas_alteradas);
    poeTexto(linha, "PARECER", m.parecer);
    poeTexto(linha, "TIPO_MONITORAMENTO", m.tipo_monitoramento);
    poeData(linha, "DATA_MONITORAMENTO", m.data_monitoramento);
    poeTexto(linha, "ANOTACOES", m.anotacoes);
    poeTexto(linha, "STATUS", m.status);
    poeTexto(linha, "LATITUDE_DECIMAL", m.latitudeDecimal);
    poeTexto(linha, "LONGITUDE_DECIMAL", m.longitudeDecimal);
    poeTexto(linha, "ID_SMBA", m.id_smba);
    poeTexto(linha, "COMERCIALIZACAO", m.nao_teve_comercializacao);
    poeData(linha, "DATA_CADASTRO_PARTIDA", m.data_cadastro_partida);
    poeTexto(linha, "USUARIO_ALTERACAO_PERTIDA", m.user_alteracao_partida);
    poeTexto(linha, "BLOCKCHAINHASH", m.blockChainHash);
    poeTexto(linha, "ANALISE_CARTOGRAFICA_COMPL", m.analise_cartografica_complemento);
    poeTexto(linha, "ANALISE_CARTOGRAFICA_PARECER", m.analise_cartografica_parecer);
    poeTexto(linha, "LINK_PDF_RESULTADO", m.pdf);
}

QString textoDe(const db::DataSet &dataSet, const char *nome)
{
    const db::Field *f = dataSet.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->asString() : QString();
}

// "31 - FAZENDA SÃO JOÃO": the property as the priority dialog names it.
QString descricaoDaPropriedade(const db::DataSet &propriedade)
{
    const QString codigo = textoDe(propriedade, "ID_PROPRIEDADE_RURAL");
    const QString nome = textoDe(propriedade, "Nome").trimmed();
    return nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome;
}

} // namespace

void TF_PropriedadeRuralDetalhe::criaMonitoramento()
{
    // Kept for this form's life, without owner, and released with it.
    F_OrdemCompraDetalhePrioridadeMonitoramento = new TF_OrdemCompraDetalhePrioridadeMonitoramento(nullptr);
    ui::connectGuarded(btnIntegracaoNicePlanet, &QAbstractButton::clicked, this,
                       &TF_PropriedadeRuralDetalhe::btnIntegracaoNicePlanetClick);
}

void TF_PropriedadeRuralDetalhe::btnIntegracaoNicePlanetClick()
{
    std::unique_ptr<tNicePlanetAPI> cliente;
    std::exception_ptr falhou;
    try {
        cliente = std::make_unique<tNicePlanetAPI>(Q_Monitoramento->database());

        Q_Monitoramento->close();
        Q_Monitoramento->open();
        Q_Parametro_Compra->close();
        Q_Parametro_Compra->open();

        db::Query &propriedade = *m_list.MainTable;
        const QString car = textoDe(propriedade, "NUMERO_CAR");
        const QString unidade = textoDe(*Q_Parametro_Compra, "NICEPLANET_CODIGO_UNIDADE");
        const QString idPropriedade = textoDe(propriedade, "ID_PROPRIEDADE_RURAL");

        Q_Monitoramento->first();
        const int situacao = Q_Monitoramento->isEmpty()
            ? -1
            : int(campo(*Q_Monitoramento, "SITUACAO_SOLICITACAO").asInteger());
        if (situacao == kEmAberto || situacao == kEmAnalise) {
            // The open request is refreshed; the priority and observation are not sent.
            const TMonitoramento m = cliente->obterMonitoramento(
                car, unidade, QStringLiteral("0"), textoDe(*Q_Monitoramento, "ID_SOLICITACAO"), true,
                QStringLiteral("0"), QStringLiteral(" "), idPropriedade);
            if (!m.idSolicitacao.isEmpty()) {
                Q_Monitoramento->first();
                Q_Monitoramento->edit();
                poeTexto(*Q_Monitoramento, "SITUACAO_SOLICITACAO", m.status_solicitacao);
                poeTexto(*Q_Monitoramento, "DESCRICAO_SOLICITACAO", m.status_solicitacao_descricao);
                poeTexto(*Q_Monitoramento, "ID_SOLICITACAO", m.idSolicitacao);
                poeTexto(*Q_Monitoramento, "MENSAGEM", m.smessage);
                if (m.status_solicitacao == kRespondida) {
                    poeData(*Q_Monitoramento, "DATA_CONCLUSAO", m.data_conclusao);
                    poeTexto(*Q_Monitoramento, "ID_MONITORAMENTO", m.monitoramento);
                    poeTexto(*Q_Monitoramento, "SITUACAO_MONITORAMENTO", m.status_monitoramento);
                    poeTexto(*Q_Monitoramento, "DESCRICAO_MONITORAMENTO", m.status_monitoramento_descricao);
                    poeMonitoramento(*Q_Monitoramento, m);
                }
                Q_Monitoramento->post();
            }
        } else {
            TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo = *F_OrdemCompraDetalhePrioridadeMonitoramento;
            dialogo.rdgPrioridade->setItemIndex(0);
            // The dialog names this property, the one the request is for.
            dialogo.mostraPropriedade(campo(propriedade, "ID_PROPRIEDADE_RURAL").value(),
                                      descricaoDaPropriedade(propriedade));
            dialogo.exec();
            if (dialogo.vConfirmaSolicitacao) {
                const TMonitoramento m = cliente->obterMonitoramento(
                    car, unidade, QStringLiteral("0"), QString(), true, dialogo.rdgPrioridade->value(),
                    dialogo.edtObservacao->toPlainText(), idPropriedade);
                // A failed request is kept too, as one with insufficient data and the reason.
                if (!m.status_solicitacao.isEmpty() && m.idSolicitacao != QLatin1String("0")) {
                    Q_Monitoramento->insert();
                    poeTexto(*Q_Monitoramento, "ID_SOLICITACAO", m.idSolicitacao);
                    poeTexto(*Q_Monitoramento, "DESCRICAO_SOLICITACAO", m.status_solicitacao_descricao);
                    poeTexto(*Q_Monitoramento, "SITUACAO_SOLICITACAO", m.status_solicitacao);
                    poeData(*Q_Monitoramento, "DATA_SOLICITACAO", host::DataHoraServidor());
                    poeTexto(*Q_Monitoramento, "MENSAGEM", m.smessage);
                    poeMonitoramento(*Q_Monitoramento, m);
                    Q_Monitoramento->post();
                }
            }
        }
    } catch (...) {
        falhou = std::current_exception();
    }

    // Always: the client goes and the list is read again as the database holds it.
    cliente.reset();
    try {
        if (Q_Monitoramento->isEditing())
            Q_Monitoramento->cancel();
        Q_Monitoramento->close();
        Q_Monitoramento->open();
        AtualizaDicaMonitoramento();
    } catch (...) {
        if (!falhou)
            throw;
    }
    if (falhou)
        std::rethrow_exception(falhou);
}

void TF_PropriedadeRuralDetalhe::AtualizaDicaMonitoramento()
{
    Q_Monitoramento->first();
    const bool solicitar =
        Q_Monitoramento->isEmpty() || !textoDe(*Q_Monitoramento, "ID_MONITORAMENTO").trimmed().isEmpty();
    btnIntegracaoNicePlanet->setToolTip(solicitar ? QStringLiteral("Solicitar Monitoramento")
                                                  : QStringLiteral("Consultar Monitoramento"));
}
