#pragma once
// The statements of the property list: the property rows as the list reads them and their
// write set, the block history of a property and its write set, the latest block type, and
// the small look-ups of the list (rancher by code, rancher type, permission, configuration).
//
// The list names every column by a quoted alias, in upper case unless the screens show it
// otherwise ("Inscrição Produtor", "Cidade"), because the filter and the title clicks name
// the list's columns in double quotes, and the record form and the write set bind the same
// names.
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Query;
class UpdateSql;
} // namespace db

namespace property {

// One stored column of VORNA_PEC.PROPRIEDADE_RURAL and the name of its field in the list.
struct PropertyColumn {
    const char *column;
    const char *field;  // UTF-8
};

// Every column the register writes, in the order of the table and of the insert.
const std::vector<PropertyColumn> &propertyColumns();

// The sixteen infrastructure flags and the four livestock flags, which a new property starts
// with at 0, in the order they are set.
const QStringList &propertyZeroFlags();

// Key sequences.
inline constexpr char SequenciaPropriedade[] = "VORNA_PEC.SQ_PROPRIEDADE_RURAL";
inline constexpr char SequenciaHistoricoBloqueio[] = "VORNA_PEC.SQ_HIST_BLOQUEIO_PROPRIEDADE";

// The property list: every property of the rancher whose ID_ENTIDADE is the parameter
// ENTIDADE (number); 0 lists every rancher's properties, null none. Ordered by rancher name
// and property name.
QStringList propertyListSql();
// Insert (every column), update (all but the key and the rancher, by OLD_ID_PROPRIEDADE_RURAL)
// and delete (by OLD_ID_PROPRIEDADE_RURAL) of a property row.
QStringList propertyInsertSql();
QStringList propertyModifySql();
QStringList propertyDeleteSql();
// The list's statement, its parameter and its write set.
void setPropertyListStatements(db::Query &list, db::UpdateSql &update);

// The block history of the property id_propriedade_rural (number), newest first: by DATA
// descending and, within one DATA, by sequence number descending. Re-orderable by title.
QStringList blockHistorySql();
// The history row's insert (USUARIO from the server) and its update and delete by
// OLD_SEQUENCIAL_HISTORICO_BLOQUEIO.
void setBlockHistoryStatements(db::Query &history, db::UpdateSql &update);

// TIPO of the latest block event of the property ID_PROPRIEDADE_RURAL (number): the
// events of its greatest DATA, the greatest sequence number first.
QStringList latestBlockTypeSql();

// The rancher by its code (parameter ENTIDADE): ID_ENTIDADE, CODIGO_ENTIDADE, NOME.
QStringList rancherByCodeSql();
// The entity type by its code (parameter CODIGO_TIPO_ENTIDADE): ID_TIPO_ENTIDADE, DESCRICAO.
QStringList entityTypeSql();
// The rows linking the entity ID_ENTIDADE to the entity type ID_TIPO_ENTIDADE.
QStringList rancherRelationshipSql();
// PERMITE_BLOQUEAR_PROPRIEDADE of the employee who is the database user.
QStringList blockPermissionSql();
// CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, NOMENCLATURA_INSC_PRODUTOR of the configuration.
QStringList configurationSql();
// mascara_cnpj, mascara_cpf of the configuration.
QStringList cnpjMaskSql();
// "valido": vorna_mat.cnpj of the parameter cnpj.
QStringList cnpjCheckSql();
// QTD_IE: the properties of the rancher ID_ENTIDADE whose trimmed registration is
// INSCRICAO_PRODUTOR.
QStringList registrationCountSql();
// The rancher search that F3 opens: "Entidade" (code), "Nome", "CPF/CNPJ".
QString rancherSearchSql();

} // namespace property
