/*
 * Builds the report query as a list of clause lines, plus the rancher search statement.
 * relatorioPropriedadesSql joins each property to its CEP, city, entity and rancher rows and keeps
 * the ranchers between the two code parameters. It wraps that select in an outer one that adds the
 * two distances as Distancia KM. The yes/no flags come from simNao in a loop placed between the
 * fixed columns and the coded CASE columns.
 */
#include "property/PropertyReportSql.h"

namespace property {

namespace {

// A yes/no column printed as its word.
QString simNao(const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    // QString::arg fills every %1, so simNao("BALANCA") gives "CASE WHEN P.BALANCA = 1 THEN 'Sim'
    // ELSE 'Não' END BALANCA,". The flag keeps its own column name as the output alias, and any
    // value other than 1, null included, prints as Não. The trailing comma requires another column
    // to follow.
    return QStringLiteral("       CASE WHEN P.%1 = 1 THEN 'Sim' ELSE 'Não' END %1,").arg(nome);
}

} // namespace

QStringList relatorioPropriedadesSql()
{
    // Every fixed column line ends in a comma because the generated flags follow it. In the outer
    // select, V.* passes every inner column on. As SQL arithmetic goes, the sum of the two
    // distances is null whenever either distance is null.
    QStringList sql{
        QStringLiteral("SELECT V.*, V.\"Distancia Asfalto\" + V.\"Distância Terra\"  \"Distancia KM\" /*PRG# 8439*/ FROM("),
        QStringLiteral("SELECT DISTINCT"),
        // The range line. As with Oracle's concatenation, a rancher code that no entity has
        // contributes nothing: an unknown initial code leaves only the prefix.
        QStringLiteral("       'Pecuarista :   ' || COALESCE(CASE WHEN :PECUARISTA_INICIAL = 0 THEN '< Todos >' ELSE"),
        QStringLiteral("         (SELECT EI.CODIGO_ENTIDADE || ' - ' || EI.NOME || ' até ' ||"),
        QStringLiteral("                 COALESCE(CASE WHEN :PECUARISTA_FINAL = 0 THEN '< Todos >' ELSE"),
        QStringLiteral("                   (SELECT EF.CODIGO_ENTIDADE || ' - ' || EF.NOME FROM VORNA_VEN.ENTIDADE EF"),
        QStringLiteral("                     WHERE EF.CODIGO_ENTIDADE = :PECUARISTA_FINAL) END, '')"),
        QStringLiteral("            FROM VORNA_VEN.ENTIDADE EI WHERE EI.CODIGO_ENTIDADE = :PECUARISTA_INICIAL) END, '')"),
        QStringLiteral("         \"INTERVALO_PECUARISTA\","),
        QStringLiteral("       E.CODIGO_ENTIDADE || ' - ' || E.NOME \"PECUARISTA\","),
        QStringLiteral("       E.NOME \"NOME_PECUARISTA\","),
        QStringLiteral("       E.CODIGO_ENTIDADE \"CODIGO_PECUARISTA\","),
        QStringLiteral("       P.INSCRICAO_PRODUTOR \"Inscrição Produtor\","),
        QStringLiteral("       P.DESCRICAO \"Nome_Propriedade\","),
        QStringLiteral("       VORNA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, "
                       "VORNA.PKG_VORNA.GET_EMPRESA, 'A') \"Distancia Asfalto\","),
        QStringLiteral("       VORNA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, "
                       "VORNA.PKG_VORNA.GET_EMPRESA, 'T') \"Distância Terra\","),
        QStringLiteral("       P.CEP \"CEP\","),
        QStringLiteral("       P.ENDERECO \"Endereço\","),
        QStringLiteral("       P.NUMERO \"Número\","),
        QStringLiteral("       P.BAIRRO \"Bairro\","),
        QStringLiteral("       P.TELEFONE \"Telefone\","),
        QStringLiteral("       P.ROTEIRO \"Roteiro\","),
        QStringLiteral("       P.OBSERVACAO \"Observação\","),
        QStringLiteral("       C.DESCRICAO \"Cidade\","),
        QStringLiteral("       C.UF \"UF\","),
        QStringLiteral("       P.ALIQUOTA_FUNRURAL, P.NIRF, P.INCRA, P.AREA_PROPRIEDADE, P.LATITUDE, P.LONGITUDE,"),
        QStringLiteral("       P.MUNICIPIO_PROXIMO, P.ACESSO_PROPRIEDADE, P.CLASSIFICACAO_PRODUTOR, P.PASTAGEM, P.TIPOS_AGUADA,"),
        QStringLiteral("       P.NUMERO_CAR, P.NUMERO_TITULO,"),
    };
    // There are twenty-one flags, and the loop appends one CASE line for each, in this order.
    for (const char *flag : {"HABILITADO_UE", "CURRAL_APARTACAO", "EMBARCADOURO", "CONCHOS", "INSUMOS", "SILOS",
                             "MAQUINAS_EQUIPAMENTO", "DEJETOS", "SUINOCULTURA", "BRETE_CONTENTACAO",
                             "INSTALACAO_CONFINAMENTO", "BALANCA", "FARMACIA_VETERINARIA", "FABRICA_RACAO",
                             "ESCRITORIO", "COLETORES_LIXO", "AVICULTURA", "PECUARIA_CRIA", "PECUARIA_RECRIA",
                             "PECUARIA_ENGORDA", "PECUARIA_LEITE"})
        sql << simNao(flag);
    // Codes that match no WHEN print the ELSE word; for example, any TIPO_ESTABELECIMENTO other
    // than 'C', null included, prints Confinamento. The last CASE has no comma because it closes
    // the select list. When a bound parameter is 0, the code is compared with itself, which keeps
    // every row on that side. The ORDER BY sits inside the derived table V.
    sql << QStringLiteral("       CASE WHEN P.TIPO_ESTABELECIMENTO = 'C' THEN 'Criação' ELSE 'Confinamento' END TIPO_ESTABELECIMENTO,")
        << QStringLiteral("       CASE P.CRIACAO_ALIMENTACAO WHEN 'I' THEN 'Intensivo' WHEN 'S' THEN 'Semi-Intensivo' "
                          "ELSE 'Extensivo' END CRIACAO_ALIMENTACAO,")
        << QStringLiteral("       CASE P.TIPOS_ROCADA WHEN 'M' THEN 'Manual' WHEN 'E' THEN 'Mecânica' WHEN 'H' THEN 'Herbicida' "
                          "ELSE 'Outros' END TIPOS_ROCADA,")
        << QStringLiteral("       CASE P.DESTINO_ANIMAL_MORTO WHEN 'C' THEN 'Cremação' WHEN 'E' THEN 'Enterramento' "
                          "ELSE 'Outros' || ' - ' || COALESCE(P.DESTINO_MORTO_OUTROS, '') END DESTINO_ANIMAL_MORTO")
        << QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL P")
        << QStringLiteral("  LEFT JOIN VORNA_FIN.CEP CEP ON P.CEP = CEP.CEP")
        << QStringLiteral("  LEFT JOIN VORNA_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE")
        << QStringLiteral("  JOIN VORNA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE")
        << QStringLiteral("  JOIN VORNA_PEC.PECUARISTA PEC ON E.ID_ENTIDADE = PEC.ID_ENTIDADE")
        << QStringLiteral(" WHERE E.CODIGO_ENTIDADE >= CASE WHEN :PECUARISTA_INICIAL = 0 THEN E.CODIGO_ENTIDADE "
                          "ELSE :PECUARISTA_INICIAL END")
        << QStringLiteral("   AND E.CODIGO_ENTIDADE <= CASE WHEN :PECUARISTA_FINAL = 0 THEN E.CODIGO_ENTIDADE "
                          "ELSE :PECUARISTA_FINAL END")
        << QStringLiteral(" ORDER BY E.NOME, E.CODIGO_ENTIDADE,")
        << QStringLiteral("       P.DESCRICAO")
        << QStringLiteral(") V");
    return sql;
}

// The first branch names the columns of the union, so the 0 row comes back under Entidade and Nome
// and its "Pecuarista" alias is not seen. Dual supplies that single row.
QString pesquisaPecuaristaSql()
{
    return QStringLiteral(
        " Select /*PRG# */ codigo_entidade \"Entidade\", nome \"Nome\"  from vorna_ven.entidade , vorna_pec.pecuarista  "
        "where vorna_ven.entidade.id_entidade = vorna_pec.pecuarista.id_entidade  UNION ALL  "
        "SELECT 0 \"Pecuarista\",  '< Todos >'  from dual ");
}

} // namespace property
