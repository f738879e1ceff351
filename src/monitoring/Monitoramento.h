#pragma once
// The socio-environmental monitoring of a rural property as the monitoring service reports it:
// the record that tNicePlanetAPI::obterMonitoramento returns, for a new request as for the
// refresh of an open one.
//
// Request situations (status_solicitacao): "0" Em Aberto and "1" Em Análise are open, "2"
// Respondida brings the monitoring's verdict and data, "3" Dados Insuficientes closes the
// request without a verdict. Monitoring situations (status_monitoramento): "0" Em Aberto,
// "1" Liberado, "2" Alerta, "3" Bloqueado. Codes are the service's and pass on as they come; a
// code without a description here keeps an empty description.
#include <QDateTime>
#include <QString>

struct TMonitoramento {
    // The service's number of the request: the one it gave a new request, or the one refreshed.
    QString idSolicitacao;
    QDateTime data_solicitacao;
    // Not filled by the client.
    QString observacoes;
    // The analyst's opinion: that of the request, replaced by that of the monitoring.
    QString parecer;
    // "0".."3" (see above); "0" when the service gives none; "3" after a failed new request.
    QString status_solicitacao;
    QString status_solicitacao_descricao;
    QDateTime data_conclusao;
    // Not filled by the client.
    QString status_compra;
    // The service's "status" of the request, or the failure's message.
    QString status_servico;
    // "0".."3" (see above); "0" when there is no monitoring or on failure.
    QString status_monitoramento;
    QString status_monitoramento_descricao;
    // The failure's message; empty when the operation succeeded.
    QString smessage;

    // The monitoring's own number and data.
    QString monitoramento;
    QString bioma;
    QString latitude;
    QString longitude;
    QString coordenadas_alteradas;
    QString tipo_monitoramento;
    // Null when the service gives no date that can be read.
    QDateTime data_monitoramento;
    QString analista;
    QString anotacoes;
    QString status;
    QString latitudeDecimal;
    QString longitudeDecimal;
    QString id_smba;
    QString nao_teve_comercializacao;
    // Null when the service gives no date that can be read.
    QDateTime data_cadastro_partida;
    QString user_alteracao_partida;
    QString blockChainHash;
    QString analise_cartografica_complemento;
    QString analise_cartografica_parecer;
    // The address of the result document, without backslashes.
    QString pdf;
};

// "Em Aberto", "Em Análise", "Respondida", "Dados Insuficientes" for "0".."3"; empty otherwise.
QString descricaoSituacaoSolicitacao(const QString &codigo);
// "Em Aberto", "Liberado", "Alerta", "Bloqueado" for "0".."3"; empty otherwise.
QString descricaoSituacaoMonitoramento(const QString &codigo);
