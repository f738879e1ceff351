#pragma once
// A fresh database with the session's connection "Data_Base", one property of the kit's
// data without documents, and its document list with the register's statements.
#include "TestDatabase.h"
#include "WhileModal.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "library/Rotinas.h"
#include "property/DocumentStatements.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace docstest {

class DocumentsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        propertyId = std::stod(testDb->scalar("SELECT min(id_propriedade_rural) FROM vorna_pec.propriedade_rural"));
        testDb->exec("DELETE FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural = "
                     + propertyKey());
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        documents = std::make_unique<db::Query>();
        update = std::make_unique<db::UpdateSql>();
        property::setDocumentStatements(*documents, *update);
        documents->setCachedUpdates(true);
        previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            if (const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e))
                errors << dbError->message();
            else
                errors << QString::fromUtf8(e.what());
        });
    }

    void TearDown() override
    {
        ui::setExceptionHandler(previousHandler);
        documents.reset();
        update.reset();
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    std::string propertyKey() const { return std::to_string(static_cast<long long>(propertyId)); }

    void openDocuments()
    {
        documents->close();
        documents->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propertyId);
        documents->open();
    }

    // Writes the pending changes as the record form does after each post.
    void apply()
    {
        try {
            documents->applyUpdates();
            documents->commitUpdates();
        } catch (const db::DatabaseError &e) {
            FAIL() << e.technicalText().toStdString();
        }
    }

    // What the property record form does with its document list: a new document gets its
    // key, the property, EXCLUIDO 0 and TIPO 1; every post is written at once.
    void asRecordForm()
    {
        documents->afterInsert = [this](db::DataSet &d) {
            d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))
                ->setAsFloat(host::ProximoSequencial(QStringLiteral("VORNA_PEC.SQ_PROPRIEDADE_RURAL_DOCTOS")));
            d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->setAsFloat(propertyId);
            d.fieldByName(QStringLiteral("EXCLUIDO"))->setAsFloat(0);
            d.fieldByName(QStringLiteral("TIPO"))->setAsFloat(1);
        };
        documents->afterPost = [this](db::DataSet &) {
            ++posts;
            if (onPost)
                onPost();
            documents->applyUpdates();
            documents->commitUpdates();
        };
    }

    // A document row written straight to the table; returns its key.
    std::string addDocument(const std::string &tipo, const std::string &subTipo, int excluido = 0,
                            const std::string &idIntegracao = "NULL")
    {
        const std::string id = testDb->scalar("SELECT nextval('vorna_pec.sq_propriedade_rural_doctos')");
        testDb->exec("INSERT INTO vorna_pec.propriedade_rural_documentos (id_propriedade_rural_doctos, "
                     "id_propriedade_rural, descricao, tipo, sub_tipo, id_integracao, excluido) VALUES (" + id + ", "
                     + propertyKey() + ", 'DOC " + id + "', " + tipo + ", " + subTipo + ", " + idIntegracao + ", "
                     + std::to_string(excluido) + ")");
        return id;
    }

    std::string scalar(const std::string &sql) const { return testDb->scalar(sql); }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> documents;
    std::unique_ptr<db::UpdateSql> update;
    double propertyId = 0;
    int posts = 0;
    std::function<void()> onPost;
    ui::ExceptionHandler previousHandler;
    QStringList errors;
};

using vorna::test::whileModal;

} // namespace docstest
