#include "property/MonitoringStatements.h"

#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QStringList>

namespace property {

namespace {

// The columns of vorna_pec.ordem_compra_monitoramento, in the table's order.
const QStringList &colunas()
{
    static const QStringList columns{
        QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), QStringLiteral("ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("ID_SOLICITACAO"),                QStringLiteral("DATA_SOLICITACAO"),
        QStringLiteral("DATA_CONCLUSAO"),                QStringLiteral("SITUACAO_SOLICITACAO"),
        QStringLiteral("ID_MONITORAMENTO"),              QStringLiteral("USUARIO_SOLICITACAO"),
        QStringLiteral("SITUACAO_MONITORAMENTO"),        QStringLiteral("MENSAGEM"),
        QStringLiteral("BIOMA"),                         QStringLiteral("LATITUDE"),
        QStringLiteral("LONGITUDE"),                     QStringLiteral("COORDENADAS_ALTERADAS"),
        QStringLiteral("PARECER"),                       QStringLiteral("TIPO_MONITORAMENTO"),
        QStringLiteral("DATA_MONITORAMENTO"),            QStringLiteral("ANOTACOES"),
        QStringLiteral("STATUS"),                        QStringLiteral("LATITUDE_DECIMAL"),
        QStringLiteral("LONGITUDE_DECIMAL"),             QStringLiteral("ID_SMBA"),
        QStringLiteral("COMERCIALIZACAO"),               QStringLiteral("DATA_CADASTRO_PARTIDA"),
        QStringLiteral("USUARIO_ALTERACAO_PERTIDA"),     QStringLiteral("BLOCKCHAINHASH"),
        QStringLiteral("ANALISE_CARTOGRAFICA_COMPL"),    QStringLiteral("ANALISE_CARTOGRAFICA_PARECER"),
        QStringLiteral("LINK_PDF_RESULTADO"),            QStringLiteral("ID_PROPRIEDADE_RURAL"),
    };
    return columns;
}

// One branch of the union: every column of the request (alias M) and the two situations
// in words.
void selecao(db::SqlLines &sql)
{
    QStringList qualified;
    for (const QString &column : colunas())
        qualified << QStringLiteral("M.") + column;
    sql << QStringLiteral("SELECT ") + qualified.join(QStringLiteral(", ")) + QLatin1Char(',')
        << QStringLiteral("       CASE M.SITUACAO_SOLICITACAO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Em Análise'"
                          " WHEN 2 THEN 'Respondida' WHEN 3 THEN 'Dados Insuficientes' END DESCRICAO_SOLICITACAO,")
        << QStringLiteral("       CASE M.SITUACAO_MONITORAMENTO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Liberado'"
                          " WHEN 2 THEN 'Alerta' WHEN 3 THEN 'Bloqueado' END DESCRICAO_MONITORAMENTO");
}

} // namespace

void setMonitoringStatements(db::Query &requests, db::UpdateSql &update)
{
    db::SqlLines &sql = requests.sql();
    sql.beginUpdate();
    sql.clear();
    // The requests of the property's purchase orders, whatever property they name themselves ...
    selecao(sql);
    sql << QStringLiteral("  FROM vorna_pec.ordem_compra_monitoramento M, VORNA_PEC.ORDEM_COMPRA_GADO O")
        << QStringLiteral(" WHERE M.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO")
        << QStringLiteral("   AND O.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL")
        << QStringLiteral("UNION ALL");
    // ... and those made from the register, without purchase order.
    selecao(sql);
    sql << QStringLiteral("  FROM vorna_pec.ordem_compra_monitoramento M")
        << QStringLiteral(" WHERE M.ID_ORDEM_COMPRA_GADO IS NULL")
        << QStringLiteral("   AND M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL")
        << QStringLiteral(" ORDER BY ID_ORDEM_COMPRA_MONITORAMENTO DESC");
    sql.endUpdate();

    QStringList parameters;
    QStringList assignments;
    for (const QString &column : colunas()) {
        parameters << QLatin1Char(':') + column;
        assignments << QStringLiteral("       %1 = :%1").arg(column);
    }
    update.insertSql() = QStringList{
        QStringLiteral("INSERT INTO vorna_pec.ordem_compra_monitoramento"),
        QStringLiteral("  (") + colunas().join(QStringLiteral(", ")) + QLatin1Char(')'),
        QStringLiteral("VALUES"),
        QStringLiteral("  (") + parameters.join(QStringLiteral(", ")) + QLatin1Char(')'),
    };
    QStringList modify{QStringLiteral("UPDATE vorna_pec.ordem_compra_monitoramento SET")};
    modify << assignments.join(QStringLiteral(",\n"))
           << QStringLiteral(" WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :OLD_ID_ORDEM_COMPRA_MONITORAMENTO");
    update.modifySql() = modify;
    update.deleteSql() = QStringList{
        QStringLiteral("DELETE FROM vorna_pec.ordem_compra_monitoramento"),
        QStringLiteral(" WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :OLD_ID_ORDEM_COMPRA_MONITORAMENTO"),
    };
}

} // namespace property
