#pragma once
// The client of the postal-code service (SOAP interface ISDMCep, RPC style, utf-8) over
// libcurl (net/Transfer.h: no proxy from the environment, no redirection). Each call opens its
// own connection and keeps nothing of it afterwards.
//
// The service's host and the three agreed parts of the authentication digest come from the
// protected configuration store (host::ProtectedSettings, keys Cep*); they never appear in a
// message. Every call has a time limit (the store's CepTimeout, in seconds, 5 by default) and
// a limit on the size of the answer; whatever goes wrong (no connection, time out, an HTTP
// error, a SOAP fault, an answer that is not the expected XML) throws CepServicoError.
//
// Called on the interface thread, a call runs on a worker thread behind the wait dialog
// (net/WaitForCall.h); when the clerk cancels it, it throws ui::Cancelled. On a worker of a
// batch (net/CallRunner.h) it runs there, within the batch's control.
#include "db/Errors.h"

#include <QList>
#include <QString>

namespace cep {

// One row of the service's answer (its CepStruct), the members as the service sends them.
struct CepStruct {
    QString cod_munic;  // national (IBGE) municipality code
    QString cep;        // eight digits, no hyphen
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};

class CepServicoError : public db::DatabaseError {
public:
    using db::DatabaseError::DatabaseError;
};

struct ConfiguracaoServico {
    // Host of the service, with its port when not the scheme's default; "https://" in front
    // asks for TLS, plain HTTP otherwise.
    QString host;
    QString prefixoHash;
    QString codigoHash;
    QString sufixoHash;
    int tempoLimiteMs = 5000;
    qint64 tamanhoMaximoResposta = 2 * 1024 * 1024;

    // From the protected configuration store; throws CepServicoError naming the missing
    // setting (never a value) when the host or a part of the digest is not configured.
    static ConfiguracaoServico carrega();
};

// What the digest and the connection information are built from, read from the session.
struct DadosSessao {
    // The database name in upper case followed by the digits of the current company's CNPJ.
    QString identificacao;
    // "SR:<server host> CL:<client host> DB:<database> U:<os user> UC:<session user>".
    QString info;

    // One query each on the session's database (the connection "Data_Base").
    static DadosSessao le();
};

// MD5 of prefix + identification + code + suffix, 32 upper-case hexadecimal characters.
QString hashAutenticacao(const ConfiguracaoServico &config, const QString &identificacao);

class ServicoCep {
public:
    explicit ServicoCep(ConfiguracaoServico config);

    QList<CepStruct> ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo) const;
    QList<CepStruct> ConsultaEndereco(const QString &pHashAut, const QString &endereco, const QString &bairro,
                                      const QString &nome_munic, const QString &uf, int limit,
                                      const QString &pInfo) const;

    // The endpoint's path on the service's host.
    static const char *caminho();

private:
    struct Argumento {
        QString nome;
        QString valor;
        bool inteiro = false;
    };
    QList<CepStruct> chama(const QString &operacao, const QList<Argumento> &argumentos) const;

    ConfiguracaoServico m_config;
};

} // namespace cep
