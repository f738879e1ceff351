#pragma once
// A fresh database with the session's connection "Data_Base", the shared search dialogs, a
// property list of its own (a small statement on VORNA_PEC.PROPRIEDADE_RURAL with a
// validation before post, as the register's list has one), a record form over it and the
// distance tab inside that form. Every dialog is scripted.
#include "TestDatabase.h"

#include "ScriptedDialogs.h"
#include "db/Database.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "forms/TF_DetailGrid5.h"
#include "library/Rotinas.h"
#include "property/PropertyDistancesTab.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace distancestest {

class DistancesTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        propertyId = std::stod(testDb->scalar("SELECT min(id_propriedade_rural) FROM vorna_pec.propriedade_rural"));
        entidade = std::stod(testDb->scalar("SELECT id_entidade FROM vorna_pec.propriedade_rural WHERE "
                                            "id_propriedade_rural = " + key(propertyId)));
        testDb->exec("DELETE FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = " + key(propertyId));
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        search::createSearchDialogs();
        previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            if (const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e))
                errors << dbError->message();
            else
                errors << QString::fromUtf8(e.what());
        });

        properties = std::make_unique<db::Query>();
        properties->setSql(QStringLiteral("SELECT P.* FROM VORNA_PEC.PROPRIEDADE_RURAL P "
                                          "WHERE P.ID_ENTIDADE = :ENTIDADE ORDER BY P.ID_PROPRIEDADE_RURAL"));
        propertyStatements = std::make_unique<db::UpdateSql>();
        propertyStatements->insertSql() << QStringLiteral(
            "INSERT INTO VORNA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, BAIRRO, "
            "ALIQUOTA_FUNRURAL) VALUES (:ID_PROPRIEDADE_RURAL, :ID_ENTIDADE, :DESCRICAO, :BAIRRO, :ALIQUOTA_FUNRURAL)");
        propertyStatements->modifySql() << QStringLiteral(
            "UPDATE VORNA_PEC.PROPRIEDADE_RURAL SET DESCRICAO = :DESCRICAO WHERE ID_PROPRIEDADE_RURAL = "
            ":OLD_ID_PROPRIEDADE_RURAL");
        propertyStatements->deleteSql() << QStringLiteral(
            "DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL");
        properties->setCachedUpdates(true);
        properties->setUpdateObject(propertyStatements.get());
        properties->afterInsert = [this](db::DataSet &d) {
            d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
                ->setAsFloat(host::ProximoSequencial(QStringLiteral("VORNA_PEC.SQ_PROPRIEDADE_RURAL")));
            d.fieldByName(QStringLiteral("ID_ENTIDADE"))->setAsFloat(entidade);
            d.fieldByName(QStringLiteral("BAIRRO"))->setAsString(QStringLiteral("Sem Bairro"));
            d.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setAsFloat(1.5);
        };
        // The list's validation, reduced to one rule.
        properties->beforePost = [](db::DataSet &d) {
            if (d.fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed().isEmpty()) {
                ui::Dialogs::current().messageDlg(QStringLiteral("Informe o nome da propriedade!"),
                                                  ui::MsgType::Warning, ui::MsgButton::OK);
                throw db::Abort();
            }
        };
        properties->paramByName(QStringLiteral("ENTIDADE")).setAsFloat(entidade);
        properties->open();
        ASSERT_TRUE(properties->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), propertyId));

        recordForm = std::make_unique<TF_DetailGrid5>();
        recordForm->MainTable = properties.get();
        auto *layout = new QVBoxLayout(recordForm->clientArea());
        tab = new PropertyDistancesTab(*recordForm, recordForm->clientArea());
        layout->addWidget(tab);
        distances = tab->Q_Propriedade_Rural_Distancia;
        recordForm->resize(760, 320);
    }

    void TearDown() override
    {
        recordForm.reset();
        properties.reset();
        propertyStatements.reset();
        search::freeSearchDialogs();
        ui::setExceptionHandler(previousHandler);
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
        EXPECT_EQ(dialogs.pending(), 0u) << "dialogs the test expected were not opened";
    }

    static std::string key(double id) { return std::to_string(static_cast<long long>(id)); }

    // Shows the record form as the current window (the grid's focus handling needs one).
    void showForm()
    {
        recordForm->show();
        QApplication::setActiveWindow(recordForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(recordForm.get()));
    }

    void addDistance(int empresa, const char *asfalto, const char *terra)
    {
        testDb->exec("INSERT INTO vorna_pec.propriedade_rural_distancia VALUES (nextval("
                     "'vorna_pec.sq_propriedade_rural_distancia'), " + key(propertyId) + ", " + std::to_string(empresa)
                     + ", " + asfalto + ", " + terra + ")");
    }

    // The property's distances as stored: "empresa:asfalto:terra" by company ("-" for none,
    // the distance without company last).
    std::string stored(double property = 0) const
    {
        return testDb->scalar("SELECT string_agg(coalesce(codigo_empresa::text, '-') || ':' || "
                              "coalesce(distancia_asfalto::text, '-') || ':' || coalesce(distancia_terra::text, '-'), ' ' "
                              "ORDER BY codigo_empresa) FROM "
                              "vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = "
                              + key(property ? property : propertyId));
    }

    db::Field *field(const char *name) const { return distances->fieldByName(QString::fromLatin1(name)); }

    void setField(const char *name, const QVariant &value)
    {
        db::Field *f = field(name);
        f->setValue(value);
    }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    ui::ExceptionHandler previousHandler;
    QStringList errors;
    vorna::test::ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> properties;
    std::unique_ptr<db::UpdateSql> propertyStatements;
    std::unique_ptr<TF_DetailGrid5> recordForm;
    PropertyDistancesTab *tab = nullptr;
    db::Query *distances = nullptr;
    double propertyId = 0;
    double entidade = 0;
};

} // namespace distancestest
