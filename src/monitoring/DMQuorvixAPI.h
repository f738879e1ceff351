#pragma once
// The data module of the integration log: one statement, Q_InsereLog, that writes one exchange
// with an outside service through vorna_mat.pkg_integracao_log.inserir_log, on the session's
// database (the alias "Data_Base").
#include "db/Query.h"

#include <QObject>

class TDMQuorvixAPI : public QObject {
    Q_OBJECT
public:
    explicit TDMQuorvixAPI(QObject *parent = nullptr);

    // Parameters, in order: p_id_integracao_recurso, p_identificador, p_chave, p_situacao,
    // p_jsonEnvio, p_jsonRetorno, p_mensagemRetorno, p_resolve_pendencia,
    // p_id_quorvixapi_contingencia.
    db::Query *Q_InsereLog;
};

// The instance of the client that is alive (each client creates its own and clears this when
// it goes); null when there is none.
extern TDMQuorvixAPI *DMQuorvixAPI;
