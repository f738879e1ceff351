#include "monitoring/DMQuorvixAPI.h"

TDMQuorvixAPI *DMQuorvixAPI = nullptr;

TDMQuorvixAPI::TDMQuorvixAPI(QObject *parent)
    : QObject(parent)
    , Q_InsereLog(new db::Query(this))
{
    Q_InsereLog->setObjectName(QStringLiteral("Q_InsereLog"));
    Q_InsereLog->setDatabaseName(QStringLiteral("Data_Base"));
    Q_InsereLog->setSql(QStringList{
        QStringLiteral("BEGIN"),
        QStringLiteral("  VORNA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG(:p_id_integracao_recurso, :p_identificador, :p_chave,"),
        QStringLiteral("    :p_situacao, :p_jsonEnvio, :p_jsonRetorno, :p_mensagemRetorno, :p_resolve_pendencia,"),
        QStringLiteral("    :p_id_quorvixapi_contingencia);"),
        QStringLiteral("END;"),
    });
}
