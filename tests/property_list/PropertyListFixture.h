#pragma once
// The property list on a fresh database of the kit's small scale: the session's connection
// "Data_Base", the shared search dialogs, the real state-registration checker (copied beside
// the test program, where the library looks for it), a scripted Dialogs that answers every
// message box, and the list form shown and active.
//
// The small scale's ranchers are entity codes 1, 3, 5, ... (ID_ENTIDADE 100000 + code); code
// 25 has properties 13, 35 and 39; code 13 is inactive; code 2 is an entity but no rancher.
// Property 13 has two block events of the same moment, the later one a block.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "property/TF_PropriedadeRural.h"
#include "property/TF_PropriedadeRuralDetalhe.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace propertylist {

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        database->execSql(QStringLiteral("SELECT set_config('vorna.programa', '3397', false)"));
        search::createSearchDialogs();
        previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            errors << (dbError ? dbError->message() : QString::fromUtf8(e.what()));
        });
    }

    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        search::freeSearchDialogs();
        ui::setExceptionHandler(previousHandler);
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // The list shown and active, as the register opens.
    void showList()
    {
        form = std::make_unique<TF_PropriedadeRural>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Types a code into the rancher field and leaves it for the grid, as the user does.
    void chooseRancher(const QString &code)
    {
        form->Edit1->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(form->Edit1->hasFocus());
        form->Edit1->setText(code);
        form->DBGrid1->setFocus(Qt::MouseFocusReason);
    }

    // The values of a field over every row of the list, from the first; the list is left on
    // its first row.
    std::vector<QVariant> column(const QString &field)
    {
        std::vector<QVariant> values;
        db::Query &list = *form->MainTable;
        if (!list.active())
            return values;
        for (list.first(); !list.eof(); list.next())
            values.push_back(list.fieldByName(field)->value());
        list.first();
        return values;
    }
    std::vector<int> keys()
    {
        std::vector<int> result;
        for (const QVariant &v : column(QStringLiteral("ID_PROPRIEDADE_RURAL")))
            result.push_back(v.toInt());
        return result;
    }

    // Moves the list to a property; fails when it is not listed.
    void gotoProperty(int id)
    {
        ASSERT_TRUE(form->MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), double(id)))
            << "property " << id << " is not listed";
    }

    // A new property of the chosen rancher that passes every check; `change` then breaks
    // what the case is about.
    void newProperty(const QString &registration, const QString &uf = QStringLiteral("MS"))
    {
        db::Query &list = *form->MainTable;
        list.insert();
        list.fieldByName(QStringLiteral("Inscrição Produtor"))->setAsString(registration);
        list.fieldByName(QStringLiteral("UF"))->setAsString(uf);
        list.fieldByName(QStringLiteral("Nome"))->setAsString(QStringLiteral("FAZENDA NOVA"));
        list.fieldByName(QStringLiteral("Bairro"))->setAsString(QStringLiteral("ZONA RURAL"));
        list.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setAsFloat(1.5);
    }

    // Saves the list's row as the record form does (post, apply, commit in one transaction).
    // False when the save was refused.
    bool save()
    {
        form->F_PropriedadeRuralDetalhe->MainTable = form->MainTable;
        return ui::guarded([this] { form->F_PropriedadeRuralDetalhe->Grava(); });
    }

    // A valid state registration of the state for the number n (the kit's generator).
    std::string validRegistration(const std::string &uf, int n)
    {
        return scalar("SELECT vorna_demo.inscricao_estadual('" + uf + "', " + std::to_string(n) + ")");
    }

    // First column of the first row, read on a connection of its own (committed data only).
    std::string scalar(const std::string &sql) const { return testDb->scalar(sql); }
    int count(const std::string &sql) const { return std::stoi(scalar(sql)); }
    int propertyCount() const { return count("SELECT count(*) FROM vorna_pec.propriedade_rural"); }

    vorna::test::ScriptedDialogs dialogs;
    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TF_PropriedadeRural> form;
    QStringList errors;

private:
    ui::ExceptionHandler previousHandler;
};

} // namespace propertylist
