/*
 * Builds the SQL text of the property register as lists of lines: the property list query, the
 * insert, update and delete of a property row, the block-history query with its write set, and a
 * few fixed look-ups. The select list, the insert and the update are all generated from the one
 * table in propertyColumns, so a column added there reaches all three statements at once. The two
 * setters install the text on a db::Query and db::UpdateSql pair and give the query parameters a
 * number type. The helpers in the anonymous namespace only format the text: they quote aliases,
 * form parameter references and wrap long comma lists.
 */
#include "property/PropertyListStatements.h"

#include "db/FieldType.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QRegularExpression>

namespace property {

namespace {

// The field name is stored as UTF-8 bytes, so it is decoded as UTF-8 and names such as "Inscrição
// Produtor" keep their accented letters.
QString fieldOf(const PropertyColumn &c)
{
    return QString::fromUtf8(c.field);
}

// A parameter naming a field: quoted when the name is not a plain identifier.
QString paramRef(const QString &field, const QString &prefix = QString())
{
    // The pattern is compiled once. For example, "DESCRICAO" gives :DESCRICAO, while "Inscrição
    // Produtor" fails the match because of the space and the accents and gives :"Inscrição
    // Produtor". The parameter therefore carries the list's field name, not the table column name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString name = prefix + field;
    if (plain.match(name).hasMatch())
        return QLatin1Char(':') + name;
    return QStringLiteral(":\"") + name + QLatin1Char('"');
}

// The double quotes make the database keep the alias exactly as written, with its case, spaces and
// accents. The list's filter and its title clicks then name the column the same way.
QString quoted(const QString &alias)
{
    return QLatin1Char('"') + alias + QLatin1Char('"');
}

// "a, b, c" over several lines, `perLine` items a line, each line indented.
QStringList joinedLines(const QStringList &items, const QString &indent, int perLine)
{
    // Example: seven items with perLine 3 give "a, b, c," then "d, e, f," then "g". An empty list
    // gives no lines at all.
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); i += perLine) {
        QString line = indent + items.mid(i, perLine).join(QStringLiteral(", "));
        // Only the last line goes without a trailing comma, because the check 6 + 3 < 7 fails for
        // it.
        if (i + perLine < items.size())
            line += QLatin1Char(',');
        lines << line;
    }
    return lines;
}

} // namespace

const std::vector<PropertyColumn> &propertyColumns()
{
    // Each pair is the table column and then the list field. They are equal except where the
    // screens show a readable name, such as DESCRICAO shown as "Nome". The order here is also the
    // order of the insert's columns and values.
    static const std::vector<PropertyColumn> columns{
        {"ID_PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL"},
        {"ID_ENTIDADE", "Entidade"},
        {"INSCRICAO_PRODUTOR", "Inscrição Produtor"},
        {"DESCRICAO", "Nome"},
        {"CEP", "CEP"},
        {"ENDERECO", "Endereço"},
        {"NUMERO", "Número"},
        {"BAIRRO", "Bairro"},
        {"TELEFONE", "Telefone"},
        {"ROTEIRO", "Roteiro"},
        {"OBSERVACAO", "Observação"},
        {"ALIQUOTA_FUNRURAL", "ALIQUOTA_FUNRURAL"},
        {"HABILITADO_UE", "HABILITADO_UE"},
        {"NIRF", "NIRF"},
        {"INCRA", "INCRA"},
        {"AREA_PROPRIEDADE", "AREA_PROPRIEDADE"},
        {"TIPO_ESTABELECIMENTO", "TIPO_ESTABELECIMENTO"},
        {"LATITUDE", "LATITUDE"},
        {"LONGITUDE", "LONGITUDE"},
        {"MUNICIPIO_PROXIMO", "MUNICIPIO_PROXIMO"},
        {"ACESSO_PROPRIEDADE", "ACESSO_PROPRIEDADE"},
        {"CLASSIFICACAO_PRODUTOR", "CLASSIFICACAO_PRODUTOR"},
        {"CURRAL_APARTACAO", "CURRAL_APARTACAO"},
        {"EMBARCADOURO", "EMBARCADOURO"},
        {"CONCHOS", "CONCHOS"},
        {"INSUMOS", "INSUMOS"},
        {"SILOS", "SILOS"},
        {"MAQUINAS_EQUIPAMENTO", "MAQUINAS_EQUIPAMENTO"},
        {"DEJETOS", "DEJETOS"},
        {"SUINOCULTURA", "SUINOCULTURA"},
        {"BRETE_CONTENTACAO", "BRETE_CONTENTACAO"},
        {"INSTALACAO_CONFINAMENTO", "INSTALACAO_CONFINAMENTO"},
        {"BALANCA", "BALANCA"},
        {"FARMACIA_VETERINARIA", "FARMACIA_VETERINARIA"},
        {"FABRICA_RACAO", "FABRICA_RACAO"},
        {"ESCRITORIO", "ESCRITORIO"},
        {"COLETORES_LIXO", "COLETORES_LIXO"},
        {"AVICULTURA", "AVICULTURA"},
        {"PECUARIA_CRIA", "PECUARIA_CRIA"},
        {"PECUARIA_RECRIA", "PECUARIA_RECRIA"},
        {"PECUARIA_ENGORDA", "PECUARIA_ENGORDA"},
        {"PECUARIA_LEITE", "PECUARIA_LEITE"},
        {"CRIACAO_ALIMENTACAO", "CRIACAO_ALIMENTACAO"},
        {"PASTAGEM", "PASTAGEM"},
        {"TIPOS_AGUADA", "TIPOS_AGUADA"},
        {"TIPOS_ROCADA", "TIPOS_ROCADA"},
        {"DESTINO_ANIMAL_MORTO", "DESTINO_ANIMAL_MORTO"},
        {"DESTINO_MORTO_OUTROS", "DESTINO_MORTO_OUTROS"},
        {"NUMERO_CAR", "NUMERO_CAR"},
        {"NUMERO_TITULO", "NUMERO_TITULO"},
        {"CNPJ_PROPRIEDADE", "CNPJ_PROPRIEDADE"},
        {"CAEPF", "CAEPF"},
        {"NUMERO_ADEPARA", "NUMERO_ADEPARA"},
        {"NUMERO_INSCRICAO_FUNDEPEC", "NUMERO_INSCRICAO_FUNDEPEC"},
        {"CCIR", "CCIR"},
        {"NUMERO_MATRICULA", "NUMERO_MATRICULA"},
    };
    return columns;
}

const QStringList &propertyZeroFlags()
{
    // Each name here also appears in propertyColumns, so a new property's zero goes into a column
    // that the insert writes.
    static const QStringList flags{
        QStringLiteral("CURRAL_APARTACAO"),     QStringLiteral("EMBARCADOURO"),
        QStringLiteral("CONCHOS"),              QStringLiteral("INSUMOS"),
        QStringLiteral("SILOS"),                QStringLiteral("MAQUINAS_EQUIPAMENTO"),
        QStringLiteral("DEJETOS"),              QStringLiteral("SUINOCULTURA"),
        QStringLiteral("BRETE_CONTENTACAO"),    QStringLiteral("INSTALACAO_CONFINAMENTO"),
        QStringLiteral("BALANCA"),              QStringLiteral("FARMACIA_VETERINARIA"),
        QStringLiteral("FABRICA_RACAO"),        QStringLiteral("ESCRITORIO"),
        QStringLiteral("COLETORES_LIXO"),       QStringLiteral("AVICULTURA"),
        QStringLiteral("PECUARIA_CRIA"),        QStringLiteral("PECUARIA_RECRIA"),
        QStringLiteral("PECUARIA_ENGORDA"),     QStringLiteral("PECUARIA_LEITE"),
    };
    return flags;
}

QStringList propertyListSql()
{
    QStringList select;
    // Each column comes out as P.COLUMN "field", for example P.DESCRICAO "Nome".
    for (const PropertyColumn &c : propertyColumns())
        select << QStringLiteral("P.") + QLatin1String(c.column) + QLatin1Char(' ') + quoted(fieldOf(c));
    select << QStringLiteral("E.NOME \"PECUARISTA\"") << QStringLiteral("C.DESCRICAO \"Cidade\"")
           << QStringLiteral("C.UF \"UF\"");

    // The inner query is wrapped in SELECT * FROM (...) T, which turns every quoted alias into a
    // column of T. A condition or ordering added after ") T" can then name "Nome" or "Cidade",
    // which the inner WHERE could not do.
    QStringList lines{QStringLiteral("SELECT /*PRG# 3397*/ * FROM("), QStringLiteral("SELECT DISTINCT")};
    lines << joinedLines(select, QStringLiteral("       "), 3);
    // joinedLines leaves its last line without a comma, and the distance expression follows, so
    // the comma is added here.
    lines.last() += QLatin1Char(',');
    // "Distancia KM" is the sum of two calls to the package function for this property and the
    // current company, one call for each kind code.
    lines << QStringLiteral("       VORNA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL("
                            "P.ID_PROPRIEDADE_RURAL, VORNA.PKG_VORNA.GET_EMPRESA, 'A')")
          << QStringLiteral("     + VORNA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL("
                            "P.ID_PROPRIEDADE_RURAL, VORNA.PKG_VORNA.GET_EMPRESA, 'T') \"Distancia KM\",")
          << QStringLiteral("       E.TIPO_ENTIDADE \"TIPO_ENTIDADE\", PEC.POSSUI_CNPJ \"POSSUI_CNPJ\",")
          // The block situation: the latest event, the greater sequence number deciding
          // between events of the same moment.
          << QStringLiteral("       (SELECT HB.TIPO FROM VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE HB")
          << QStringLiteral("         WHERE HB.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL")
          << QStringLiteral("         ORDER BY HB.DATA DESC, HB.SEQUENCIAL_HISTORICO_BLOQUEIO DESC")
          << QStringLiteral("         FETCH FIRST 1 ROWS ONLY) \"Situacao_Bloqueio\"")
          << QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL P")
          << QStringLiteral("  LEFT JOIN VORNA_FIN.CEP CEP ON P.CEP = CEP.CEP")
          << QStringLiteral("  LEFT JOIN VORNA_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE")
          << QStringLiteral("  JOIN VORNA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE")
          << QStringLiteral("  LEFT JOIN VORNA_PEC.PECUARISTA PEC ON E.ID_ENTIDADE = PEC.ID_ENTIDADE")
          << QStringLiteral(" WHERE P.ID_ENTIDADE = CASE :ENTIDADE WHEN 0 THEN P.ID_ENTIDADE ELSE :ENTIDADE END")
          << QStringLiteral(" ORDER BY E.NOME,P.DESCRICAO")
          << QStringLiteral(") T");
    return lines;
}

QStringList propertyInsertSql()
{
    QStringList columns, values;
    // Columns and values come from the same loop, so the nth parameter always binds the nth
    // column.
    for (const PropertyColumn &c : propertyColumns()) {
        columns << QLatin1String(c.column);
        values << paramRef(fieldOf(c));
    }
    QStringList lines{QStringLiteral("INSERT INTO VORNA_PEC.PROPRIEDADE_RURAL (")};
    lines << joinedLines(columns, QStringLiteral("  "), 6);
    lines << QStringLiteral(") VALUES (");
    lines << joinedLines(values, QStringLiteral("  "), 6);
    lines << QStringLiteral(")");
    return lines;
}

QStringList propertyModifySql()
{
    QStringList sets;
    for (const PropertyColumn &c : propertyColumns()) {
        const QLatin1String column(c.column);
        // The key and the rancher are left out of SET. The key is the row the WHERE finds, and the
        // rancher of an existing property is never changed by this statement.
        if (column == QLatin1String("ID_PROPRIEDADE_RURAL") || column == QLatin1String("ID_ENTIDADE"))
            continue;
        sets << column + QStringLiteral(" = ") + paramRef(fieldOf(c));
    }
    QStringList lines{QStringLiteral("UPDATE VORNA_PEC.PROPRIEDADE_RURAL SET")};
    lines << joinedLines(sets, QStringLiteral("  "), 3);
    // The row is located by the key as it was read, through OLD_ID_PROPRIEDADE_RURAL, and not by
    // any edited value.
    lines << QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL");
    return lines;
}

QStringList propertyDeleteSql()
{
    return {QStringLiteral("DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL"),
            QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL")};
}

void setPropertyListStatements(db::Query &list, db::UpdateSql &update)
{
    list.setSql(propertyListSql());
    // ENTIDADE is typed as a number because the CASE compares it both with 0 and with the numeric
    // ID_ENTIDADE.
    list.paramByName(QStringLiteral("ENTIDADE")).setDataType(db::FieldType::Float);
    // The assignments replace whatever statements the UpdateSql held before.
    update.insertSql() = propertyInsertSql();
    update.modifySql() = propertyModifySql();
    update.deleteSql() = propertyDeleteSql();
}

// Example: a (D1, seq 5), b (D1, seq 7) and c (D2, seq 6), with D2 the later date. ORDEM_DATA is 1
// for a and b and 2 for c. ORDEM_SEQUENCIAL is 1 for a, 2 for b and 1 for c. Descending, the rows
// come out as c, b, a.
QStringList blockHistorySql()
{
    // Ranked by moment and numbered within one moment, so that the newest comes first also
    // between events of the same second.
    return {
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT /*PRG# 3397*/ HB.SEQUENCIAL_HISTORICO_BLOQUEIO \"SEQUENCIAL_HISTORICO_BLOQUEIO\","),
        QStringLiteral("       HB.DATA \"DATA\", HB.MOTIVO \"MOTIVO\", HB.TIPO \"TIPO\","),
        QStringLiteral("       HB.ID_PROPRIEDADE_RURAL \"ID_PROPRIEDADE_RURAL\", HB.USUARIO \"USUARIO\","),
        QStringLiteral("       CASE HB.TIPO WHEN 'D' THEN 'Desbloqueada' ELSE 'Bloqueada' END \"Descricao_Tipo\","),
        QStringLiteral("       DENSE_RANK() OVER (ORDER BY HB.DATA) \"ORDEM_DATA\","),
        QStringLiteral("       ROW_NUMBER() OVER (PARTITION BY HB.DATA ORDER BY HB.SEQUENCIAL_HISTORICO_BLOQUEIO) "
                       "\"ORDEM_SEQUENCIAL\""),
        QStringLiteral("  FROM VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE HB"),
        QStringLiteral(" WHERE hb.id_propriedade_rural = :id_propriedade_rural"),
        QStringLiteral(") T"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QStringLiteral("ORDER BY \"ORDEM_DATA\" DESC, \"ORDEM_SEQUENCIAL\" DESC"),
    };
}

void setBlockHistoryStatements(db::Query &history, db::UpdateSql &update)
{
    history.setSql(blockHistorySql());
    // This name is in lower case to match the :id_propriedade_rural written in the query text.
    history.paramByName(QStringLiteral("id_propriedade_rural")).setDataType(db::FieldType::Float);
    // USUARIO comes from the session user on the server, trimmed, and is never a parameter. The
    // sequence number arrives as a parameter.
    update.insertSql() = QStringList{
        QStringLiteral("INSERT /*PRG# 3397*/ INTO VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE"),
        QStringLiteral("  (SEQUENCIAL_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, ID_PROPRIEDADE_RURAL, USUARIO)"),
        QStringLiteral("VALUES (:SEQUENCIAL_HISTORICO_BLOQUEIO, :DATA, :MOTIVO, :TIPO, :ID_PROPRIEDADE_RURAL, "
                       "TRIM(USER))"),
    };
    // The update leaves USUARIO untouched, so the row keeps the user who inserted it.
    update.modifySql() = QStringList{
        QStringLiteral("UPDATE /*PRG# 3397*/ VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE"),
        QStringLiteral("   SET SEQUENCIAL_HISTORICO_BLOQUEIO = :SEQUENCIAL_HISTORICO_BLOQUEIO, DATA = :DATA,"),
        QStringLiteral("       MOTIVO = :MOTIVO, TIPO = :TIPO, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
        QStringLiteral(" WHERE SEQUENCIAL_HISTORICO_BLOQUEIO = :OLD_SEQUENCIAL_HISTORICO_BLOQUEIO"),
    };
    update.deleteSql() = QStringList{
        QStringLiteral("DELETE /*PRG# 3397*/ FROM VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE"),
        QStringLiteral(" WHERE SEQUENCIAL_HISTORICO_BLOQUEIO = :OLD_SEQUENCIAL_HISTORICO_BLOQUEIO"),
    };
}

QStringList latestBlockTypeSql()
{
    // Several rows come back when events share the greatest DATA, and the first of them has the
    // highest sequence number. A property with no history gives no rows.
    return {
        QStringLiteral("SELECT /*PRG# 3397*/ HB.TIPO \"TIPO\""),
        QStringLiteral("  FROM VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE HB"),
        QStringLiteral(" WHERE HB.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
        QStringLiteral("   AND HB.DATA = (SELECT MAX(H.DATA) FROM VORNA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H"),
        QStringLiteral("                   WHERE H.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)"),
        // Two events of the same second: the later one, as the list's situation has it.
        QStringLiteral(" ORDER BY HB.SEQUENCIAL_HISTORICO_BLOQUEIO DESC"),
    };
}

QStringList rancherByCodeSql()
{
    return {QStringLiteral("SELECT /*PRG# 3397*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME"),
            QStringLiteral("  FROM VORNA_VEN.ENTIDADE"), QStringLiteral(" WHERE CODIGO_ENTIDADE = :ENTIDADE")};
}

QStringList entityTypeSql()
{
    return {QStringLiteral("SELECT /*PRG# 3397*/ ID_TIPO_ENTIDADE, DESCRICAO"),
            QStringLiteral("  FROM VORNA_VEN.TIPO_ENTIDADE"),
            QStringLiteral(" WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ENTIDADE")};
}

QStringList rancherRelationshipSql()
{
    return {QStringLiteral("SELECT /*PRG# 3397*/ * FROM VORNA_VEN.RELACIONAMENTO_ENTIDADE"),
            QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE")};
}

QStringList blockPermissionSql()
{
    // The employee row is matched by username = USER. A database user with no employee row gets no
    // rows.
    return {QStringLiteral("SELECT /*PRG# 3397*/ PERMITE_BLOQUEAR_PROPRIEDADE"),
            QStringLiteral("  FROM vorna_rh.funcionario"), QStringLiteral(" WHERE username = USER")};
}

QStringList configurationSql()
{
    return {QStringLiteral("SELECT CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, NOMENCLATURA_INSC_PRODUTOR"),
            QStringLiteral("  FROM VORNA.CONFIG_VORNA")};
}

QStringList cnpjMaskSql()
{
    return {QStringLiteral("select /*PRG#3398*/ mascara_cnpj, mascara_cpf from vorna.config_vorna")};
}

QStringList cnpjCheckSql()
{
    return {QStringLiteral("select /*PRG#3397*/ vorna_mat.cnpj(:cnpj) \"valido\" from dual")};
}

QStringList registrationCountSql()
{
    // COUNT gives exactly one row, 0 when nothing matches. Only the stored value is trimmed, so a
    // parameter with spaces around it would not match.
    return {QStringLiteral(" SELECT COUNT(1) QTD_IE    FROM VORNA_PEC.PROPRIEDADE_RURAL                      "),
            QStringLiteral(" WHERE ID_ENTIDADE              = :ID_ENTIDADE            "),
            QStringLiteral("   AND TRIM(INSCRICAO_PRODUTOR) = :INSCRICAO_PRODUTOR ")};
}

QString rancherSearchSql()
{
    // The implicit join with PECUARISTA limits the search to entities that are ranchers. Unlike
    // the others, this statement is a single string.
    return QStringLiteral(" Select /*PRG# 3397*/ e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ "
                          "\"CPF/CNPJ\"  from vorna_ven.v_entidade e, vorna_pec.pecuarista p  where e.id_entidade = "
                          "p.id_entidade ");
}

} // namespace property
