// The document list of a property and its write set: what is listed (the file's name, not its
// content), how types and subtypes are described, and the insert, update and delete by the old
// key.
#include "DocumentsFixture.h"

#include "db/Field.h"

#include <QDate>

using docstest::DocumentsDb;

namespace {

QString text(db::DataSet &ds, const char *field) { return ds.fieldByName(QString::fromLatin1(field))->asString(); }

} // namespace

TEST_F(DocumentsDb, ListsOnlyDocumentsWithKnownTypeAndSubtypeNotDeleted)
{
    struct Case {
        const char *tipo;
        const char *subTipo;
        int excluido;
        bool listed;
        const char *why;
    };
    const Case cases[] = {
        {"1", "2", 0, true, "type and subtype known"},
        {"3", "5", 1, false, "marked deleted"},
        {"1", "NULL", 0, false, "no subtype"},
        {"7", "12", 0, false, "type withdrawn from the view"},
        {"99", "1", 0, false, "unknown type"},
        {"2", "8", 0, true, "subtype of another type, matched by its code alone"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        const std::string id = addDocument(c.tipo, c.subTipo, c.excluido);
        if (c.listed)
            expected << QString::fromStdString("DOC " + id);
    }
    openDocuments();
    QStringList listed;
    for (documents->first(); !documents->eof(); documents->next())
        listed << text(*documents, "DESCRICAO");
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);

    ASSERT_TRUE(documents->locate(QStringLiteral("DESCRICAO"), expected.first()));
    EXPECT_EQ(text(*documents, "DESCRICAO_TIPO"), QStringLiteral("1 - Cadastro Ambiental Rural (CAR)"));
    EXPECT_EQ(text(*documents, "DESCRICAO_SUBTIPO"), QStringLiteral("2 - Demonstrativo do CAR"));
}

TEST_F(DocumentsDb, TheListReadsTheFilesNameNotItsContent)
{
    const std::string id = addDocument("1", "2");
    testDb->exec("UPDATE vorna_pec.propriedade_rural_documentos SET arquivo = convert_to(repeat('%PDF-1.4 ', 100000), "
                 "'UTF8'), nome_arquivo = 'recibo.pdf' WHERE id_propriedade_rural_doctos = " + id);
    openDocuments();
    QStringList fields;
    for (const QString &name : documents->fieldNames())
        fields << name.toUpper();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), QStringLiteral("ID_PROPRIEDADE_RURAL"),
                                   QStringLiteral("DESCRICAO"), QStringLiteral("TIPO"), QStringLiteral("SUB_TIPO"),
                                   QStringLiteral("NUMERO"), QStringLiteral("DATA_VALIDADE"),
                                   QStringLiteral("URL_RETORNO_NICEPLANET"), QStringLiteral("ID_INTEGRACAO"),
                                   QStringLiteral("EXCLUIDO"), QStringLiteral("NOME_ARQUIVO"),
                                   QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("DESCRICAO_SUBTIPO")}));
    EXPECT_EQ(text(*documents, "NOME_ARQUIVO"), QStringLiteral("recibo.pdf"));
}

TEST_F(DocumentsDb, InsertUpdateAndDeleteWriteTheRowByItsKey)
{
    openDocuments();
    const std::string id = scalar("SELECT nextval('vorna_pec.sq_propriedade_rural_doctos')");
    documents->append();
    documents->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))->setAsFloat(std::stod(id));
    documents->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->setAsFloat(propertyId);
    documents->fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("Recibo"));
    documents->fieldByName(QStringLiteral("TIPO"))->setAsFloat(1);
    documents->fieldByName(QStringLiteral("SUB_TIPO"))->setAsFloat(1);
    documents->fieldByName(QStringLiteral("NUMERO"))->setAsString(QStringLiteral("MT-123"));
    documents->fieldByName(QStringLiteral("DATA_VALIDADE"))->setAsDate(QDate(2027, 3, 31));
    documents->fieldByName(QStringLiteral("URL_RETORNO_NICEPLANET"))->setAsString(QStringLiteral("http://x/1"));
    documents->fieldByName(QStringLiteral("ID_INTEGRACAO"))->setAsFloat(0);
    documents->fieldByName(QStringLiteral("EXCLUIDO"))->setAsFloat(0);
    documents->post();
    apply();
    const std::string row = "SELECT concat_ws('|', descricao, tipo, sub_tipo, numero, data_validade, "
                            "url_retorno_niceplanet, id_integracao, excluido) FROM "
                            "vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural_doctos = " + id;
    EXPECT_EQ(scalar(row), "Recibo|1|1|MT-123|2027-03-31|http://x/1|0|0");

    openDocuments();
    ASSERT_EQ(documents->recordCount(), 1);
    documents->edit();
    documents->fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("Matrícula"));
    documents->fieldByName(QStringLiteral("TIPO"))->setAsFloat(3);
    documents->fieldByName(QStringLiteral("SUB_TIPO"))->setAsFloat(4);
    documents->fieldByName(QStringLiteral("NUMERO"))->setAsString(QStringLiteral("77"));
    documents->fieldByName(QStringLiteral("DATA_VALIDADE"))->clear();
    documents->fieldByName(QStringLiteral("URL_RETORNO_NICEPLANET"))->setAsString(QStringLiteral("not written"));
    documents->post();
    apply();
    EXPECT_EQ(scalar(row), "Matrícula|3|4|77|http://x/1|0|0");

    openDocuments();
    documents->deleteRecord();
    apply();
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_documentos WHERE "
                     "id_propriedade_rural_doctos = " + id),
              "0");
}

TEST_F(DocumentsDb, MarkingDeletedTakesTheDocumentOffTheList)
{
    const std::string id = addDocument("1", "1", 0, "55");
    openDocuments();
    documents->edit();
    documents->fieldByName(QStringLiteral("EXCLUIDO"))->setAsFloat(1);
    documents->post();
    apply();
    EXPECT_EQ(scalar("SELECT excluido FROM vorna_pec.propriedade_rural_documentos WHERE "
                     "id_propriedade_rural_doctos = " + id),
              "1");
    openDocuments();
    EXPECT_TRUE(documents->isEmpty());
}
