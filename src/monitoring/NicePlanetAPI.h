#pragma once
// The client of the socio-environmental monitoring service (NicePlanet), a REST service with
// JSON bodies, over libcurl.
//
// The client keeps no connection data of its own: the service's address, the path of every
// resource and the login come from VORNA_MAT.INTEGRACAO_API and VORNA_MAT.INTEGRACAO_RECURSO
// (the API chosen by VORNA_PEC.PARAMETRO_ORDEM_COMPRA_GADO.NICEPLANET_ID_API), and every exchange
// is written to the integration log (vorna_mat.pkg_integracao_log.inserir_log).
//
// Every operation (a login, a monitoring request with its login, a refresh with its login and
// two reads) has one time limit for all its calls, the protected configuration store's
// MonitoringTimeout in seconds (30 when absent or 0), and each reply a limit on its size;
// certificates of https addresses are always verified, plain http is refused but to this
// computer (the password would travel in the clear), and proxies of the environment are not
// used (net/Transfer.h). The service's password and the token never reach the log or a
// message: the members "senha" and "X-Token" of what is logged are masked.
//
// The interface thread never waits on the network. An operation called there runs on a worker
// thread behind the wait dialog (net/WaitForCall.h); what it reads from the database on the way
// is read on the interface thread (net::onInterfaceThread), and its log rows and message boxes
// wait for its end, when they are written and shown there. When the clerk cancels the wait the
// operation throws ui::Cancelled and leaves nothing behind: no log row, no message. A batch may
// run operations of several clients on the workers of one net::CallRunner; each client then
// keeps its log rows until gravarLogsPendentes() on the interface thread.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "monitoring/Monitoramento.h"
#include "ui/Dialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class TDMQuorvixAPI;

// A failure of the client (a resource not configured, a reply that cannot be read, a failed
// authentication); the message is for the user.
class NicePlanetError : public db::DatabaseError {
public:
    using db::DatabaseError::DatabaseError;
};

struct TAutenticacao {
    QString status;
    QString smessage;
    QString token;
    // The login sent, with the password masked.
    QString jsonEnviado;
    // The reply as read, with the token masked.
    QString jsonRetorno;
};

struct TPecuarista {
    QString idPecuarista;
    QString status;
};

struct TArquivo {
    QString idArquivo;
    QString url;
    QString status;
};

struct TPropriedade {
    QString idPropriedade;
    TPecuarista pecuarista;
    QString idVinculo;
    QString status;
    QString jsonEnvio;
    QString jsonRetorno;
};

struct TNFe {
    QString idNFe;
    QString status;
};

struct TGTA {
    QString idGTA;
    QString status;
};

struct TVinculo {
    QString idVinculo;
    QString status;
};

// One entry of the integration log under construction.
struct TResultado {
    QString jsonEnvio;
    QString jsonRetorno;
    QString mensagemRetorno;
    QString situacaoIntegracao;
    QString chave;
};

enum class tMetodo { POST, GET, PUT };

class tNicePlanetAPI {
public:
    // Loads the default API row ("SMGEO") of the database given. Throws NicePlanetError when
    // the protected configuration store cannot be read.
    explicit tNicePlanetAPI(db::Database &dataBase);
    ~tNicePlanetAPI();
    tNicePlanetAPI(const tNicePlanetAPI &) = delete;
    tNicePlanetAPI &operator=(const tNicePlanetAPI &) = delete;

    // Logs in with the login of the service's API row; `chave` and `prefixo` label the log
    // entry. A refused login comes back with an empty status and the service's message; any
    // other failure throws NicePlanetError "Autenticação SMGEO - " followed by its reason.
    TAutenticacao autenticacao(const QString &chave, const QString &prefixo);

    // Opens a new monitoring request for a property (`idSolicitacao` empty: `prioridade` "0"
    // normal or "1" urgent and `observacao` go with it) or refreshes the open request
    // `idSolicitacao` and reads its monitoring. `car` is the property's CAR number (required),
    // `unidade_origem` the plant's unit code at the service, `id_ordem_compra_gado` the
    // purchase order the request belongs to ("0" when none) and `id_propriedade_rural` the
    // property's key. Every failure comes back in the record (status_servico and smessage; a
    // new request in situation "3") and in the integration log; with `exibirMensagem` the
    // outcome is also shown in a message box. Throws only when the integration log cannot be
    // written.
    TMonitoramento obterMonitoramento(const QString &car, const QString &unidade_origem,
                                      const QString &id_ordem_compra_gado, const QString &idSolicitacao,
                                      bool exibirMensagem, const QString &prioridade, const QString &observacao,
                                      const QString &id_propriedade_rural);

    // The identifiers that earlier integrations stored for the rancher and the property of a
    // purchase order, else of the property given; nothing is sent and nothing is logged. Both
    // arguments are numbers in the current decimal format; any other text throws
    // NicePlanetError.
    TPecuarista listarPecuaristaOffline(const QString &id_ordem_compra_gado, const QString &id_propriedade_rural);
    TPropriedade listarPropriedadeOffline(const QString &id_ordem_compra_gado, const QString &id_propriedade_rural);

    // The time limit of every operation, all its calls together, in milliseconds.
    int tempoLimiteMs() const { return m_tempoLimiteMs; }

    // Writes, on the interface thread, the log rows that operations run on a worker of a batch
    // gathered, in their order. An operation called on the interface thread writes its own.
    void gravarLogsPendentes();
    // The largest reply read; a larger one is a failure of the exchange.
    static constexpr qint64 kTamanhoMaximoResposta = 4 * 1024 * 1024;

    // The text up to and including its last "}"; empty when there is none.
    static QString cortarRetorno(const QString &texto);
    // The text of a JSON object whose single member "Erro" holds the message.
    static QString retornoErro(const QString &mensagem);
    // "yyyy-mm-dd hh:mm:ss" rearranged into "dd/mm/yyyy hh:mm:ss"; empty for a blank text.
    static QString converterDataApi(const QString &data);
    // The text with the values of the members "senha" and "X-Token" masked, whole or cut short.
    static QString mascararSegredos(const QString &texto);

    // Registration and lookup of ranchers, properties, links, invoices, transit permits and
    // documents on the service (NicePlanetCadastro.cpp).
    //
    // The rancher of a CPF/CNPJ and the property of a CAR number as the service knows them,
    // labelled in the log with the purchase order. A rancher not found comes back without
    // identifier; a property not found, or a reply that is not the list expected, throws
    // NicePlanetError (after its log row). listarPropriedade takes the caller's token when it
    // has one, else logs in; when the owner's document does not find the rancher, the links of
    // the property name it.
    TPecuarista listarPecuarista(const QString &cpf, const QString &id_ordem_compra_gado);
    TPropriedade listarPropriedade(const QString &car, const QString &id_ordem_compra_gado,
                                   const QString &tokenMonitoramento);
    // `jsonEnvio` is the whole body the caller prepared; the first argument is the caller's key
    // of the record (it labels the log; a change gives it back as the identifier). An empty key
    // only logs in. They never throw, except when the log cannot be written: a failure comes
    // back as an empty identifier and the message in `status`, and `jsonRetorno` receives the
    // service's reply or {"Erro": <the message>}.
    TPecuarista inserirPecuarista(const QString &idPecuarista, const QString &jsonEnvio, QString &jsonRetorno);
    TPecuarista alterarPecuarista(const QString &idPecuarista, const QString &jsonEnvio, QString &jsonRetorno);
    TPropriedade inserirPropriedade(const QString &idPropriedade, const QString &jsonEnvio, QString &jsonRetorno);
    TPropriedade alterarPropriedade(const QString &idPropriedade, const QString &jsonEnvio, QString &jsonRetorno);
    TVinculo inserirVinculo(const QString &idVinculo, const QString &jsonEnvio, QString &jsonRetorno);
    TVinculo alterarVinculo(const QString &idVinculo, const QString &jsonEnvio, QString &jsonRetorno);
    TNFe inserirNFe(const QString &idNFe, const QString &jsonEnvio, QString &jsonRetorno);
    TNFe alterarNFe(const QString &idNFE, const QString &jsonEnvio, QString &jsonRetorno);
    TGTA inserirGTA(const QString &idGTA, const QString &jsonEnvio, QString &jsonRetorno);
    // The inserts send a form: the members of `jsonEnvio` as fields and the local file its
    // member "file" names; the changes send `jsonEnvio` as it stands.
    TArquivo inserirArquivoPecuarista(const QString &idArquivo, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo alterarArquivoPecuarista(const QString &idArquivo, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo inserirArquivoPropriedade(const QString &idArquivo, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo alterarArquivoPropriedade(const QString &idArquivo, const QString &jsonEnvio, QString &jsonRetorno);

private:
    // How the reply of a registration or change is read.
    enum class LeituraCadastro {
        Registro,      // "insert_id", or "id" and "status" of a record the service has ("dados")
        Identificador, // "insert_id"
        Arquivo,       // "insert_id" and "url", from "dados" when there is one
        Confirmacao,   // nothing but whether the service refused
    };
    // What tells one registration or change from another.
    struct OperacaoCadastro {
        const char *recurso;
        tMetodo metodo;
        bool formulario;     // sent as a form by enviarArquivo
        bool alteracao;      // the key is the record's identifier
        const char *prefixo; // of the log's key
        const char *rotulo;  // of the log's identifier
        LeituraCadastro leitura;
        bool cortar;         // the reply is cut after its last "}" first
    };
    struct ResultadoCadastro {
        QString identificador;
        QString status;
        QString url;
    };
    ResultadoCadastro cadastrar(const OperacaoCadastro &operacao, const QString &chave, const QString &jsonEnvio,
                                QString &jsonRetorno);
    void lerCadastro(const OperacaoCadastro &operacao, const QString &retorno, ResultadoCadastro &resultado) const;
    QString documentoDoProprietario(const QString &car, const QString &id_ordem_compra_gado);

protected:
    // The routines every operation is made of, in the order an operation calls them.
    // Both read the database on the interface thread, also when called on a worker.
    void carregarApi(qint64 idApi);
    bool buscarRecurso(const QString &nome);
    // Never throws: a failed exchange (connection, time limit, size limit, an HTTP error
    // status) gives a reply {"status":"error","message":<the reason>}.
    void executarRequisicao(const QString &endereco, const QString &corpo, QString &retorno, tMetodo metodo,
                            const QString &token);
    // A multipart form: every member of the JSON object `corpo` but "file" as a text field, in
    // order, then the local file that "file" names as the part "file" (left out when it cannot
    // be read). Fails as executarRequisicao does; an empty body is a failure too.
    void enviarArquivo(const QString &endereco, const QString &corpo, QString &retorno, tMetodo metodo,
                       const QString &token);
    // On a worker the row waits for the end of the operation (see gravarLogsPendentes).
    void gravarLog(const QString &chave, const QString &identificador, const TResultado &resultado,
                   qint64 idRecurso);

    db::Database &FDataBase;
    QString FHost;
    QString FUsuario;
    QString FSenha;
    QString FDominio;
    QString FServico;
    QString FServicoHost;
    qint64 FServicoIdRecurso = 0;
    QString SQLBuscaRecurso;
    std::unique_ptr<db::Query> QBuscaRecurso;

private:
    bool buscarRecursoNoBanco(const QString &nome);
    QString trocar(const QString &endereco, const QByteArray &tipoConteudo, const QString &token,
                   const std::function<bool(void *)> &prepara) const;
    // Writes one log row (on the interface thread).
    void escreverLog(const QString &chave, const QString &identificador, const TResultado &resultado,
                     qint64 idRecurso);

    // An operation called on the interface thread runs on a worker behind the wait dialog,
    // within one time limit; then its log rows are written and its messages shown.
    template <class F>
    auto foraDaInterface(F &&operacao) -> std::invoke_result_t<F &>
    {
        std::optional<std::invoke_result_t<F &>> resultado;
        executarForaDaInterface([&] { resultado.emplace(operacao()); });
        return std::move(*resultado);
    }
    void executarForaDaInterface(std::function<void()> operacao);
    // A message box of an operation's outcome: shown at once, or at the operation's end when it
    // runs on a worker.
    void avisar(const QString &texto, ui::MsgType tipo);
    void mostrarAvisosPendentes();

    struct LogPendente {
        QString chave;
        QString identificador;
        TResultado resultado;
        qint64 idRecurso;
    };
    struct Aviso {
        QString texto;
        ui::MsgType tipo;
    };
    std::vector<LogPendente> m_logsPendentes;
    std::vector<Aviso> m_avisosPendentes;

    std::unique_ptr<TDMQuorvixAPI> m_dataModule;
    int m_tempoLimiteMs = 30000;
    // The API row of the current address, named when its address is refused.
    qint64 m_idApi = 0;
    QString m_nomeApi;
    // The last token handed out, kept only to mask it wherever it might be repeated.
    QString m_token;
};
