#include "property/DocumentStatements.h"

#include "db/Query.h"
#include "db/UpdateSql.h"

namespace property {

void setDocumentStatements(db::Query &documents, db::UpdateSql &update)
{
    // The joins to the two views are inner: a document whose type or
    // subtype has no view row is not listed; the subtype is matched by its code alone. The
    // columns are named: the file's content (ARQUIVO) stays in the database, or every reload
    // of the list would bring every stored file over the network.
    documents.setSql(QStringList{
        QStringLiteral("SELECT D.ID_PROPRIEDADE_RURAL_DOCTOS, D.ID_PROPRIEDADE_RURAL, D.DESCRICAO, D.TIPO, D.SUB_TIPO,"),
        QStringLiteral("       D.NUMERO, D.DATA_VALIDADE, D.URL_RETORNO_NICEPLANET, D.ID_INTEGRACAO, D.EXCLUIDO,"),
        QStringLiteral("       D.NOME_ARQUIVO,"),
        QStringLiteral("       V.CODIGO || ' - ' || V.DESCRICAO DESCRICAO_TIPO,"),
        QStringLiteral("       VS.CODIGO || ' - ' || VS.DESCRICAO DESCRICAO_SUBTIPO"),
        QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS D,"),
        QStringLiteral("       VORNA_PEC.V_TIPO_DOC_PROPRIEDADE_SMGEO V,"),
        QStringLiteral("       VORNA_PEC.V_SUBTIPO_DOC_PROPRIED_SMGEO VS"),
        QStringLiteral(" WHERE D.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
        QStringLiteral("   AND V.CODIGO = D.TIPO"),
        QStringLiteral("   AND VS.codigo = D.SUB_TIPO"),
        QStringLiteral("   AND D.EXCLUIDO = 0"),
    });
    documents.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setDataType(db::FieldType::Float);

    update.insertSql() = QStringList{
        QStringLiteral("INSERT INTO VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS"),
        QStringLiteral("  (ID_PROPRIEDADE_RURAL_DOCTOS, ID_PROPRIEDADE_RURAL, DESCRICAO, TIPO, SUB_TIPO, NUMERO,"),
        QStringLiteral("   DATA_VALIDADE, URL_RETORNO_NICEPLANET, ID_INTEGRACAO, EXCLUIDO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_PROPRIEDADE_RURAL_DOCTOS, :ID_PROPRIEDADE_RURAL, :DESCRICAO, :TIPO, :SUB_TIPO, :NUMERO,"),
        QStringLiteral("   :DATA_VALIDADE, :URL_RETORNO_NICEPLANET, :ID_INTEGRACAO, :EXCLUIDO)"),
    };
    update.modifySql() = QStringList{
        QStringLiteral("UPDATE VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS"),
        QStringLiteral("   SET DESCRICAO = :DESCRICAO,"),
        QStringLiteral("       TIPO = :TIPO,"),
        QStringLiteral("       SUB_TIPO = :SUB_TIPO,"),
        QStringLiteral("       DATA_VALIDADE = :DATA_VALIDADE,"),
        QStringLiteral("       NUMERO = :NUMERO,"),
        QStringLiteral("       EXCLUIDO = :EXCLUIDO"),
        QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :OLD_ID_PROPRIEDADE_RURAL_DOCTOS"),
    };
    update.deleteSql() = QStringList{
        QStringLiteral("DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS"),
        QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :OLD_ID_PROPRIEDADE_RURAL_DOCTOS"),
    };
    documents.setUpdateObject(&update);
}

} // namespace property
