#pragma once
// The list filter on a fresh test database: a small table whose rows were chosen for what a
// filter must get right (a quote in a name, a name that reads like an always-true condition,
// a backslash, nulls, a date-and-time past midnight, a date column), a list query over it
// with the marker lines and a parameter, and a way to act inside the dialog while it is modal.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WhileModal.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "search/TF_FiltroGlobal2.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace filtertest {

inline constexpr const char *kSchema = R"(
CREATE TABLE public.filtro_teste (
    codigo   numeric(5) PRIMARY KEY,
    nome     varchar(60),
    valor    numeric(10,2),
    data     timestamp(0),
    cadastro date);
INSERT INTO public.filtro_teste VALUES
    (1, 'JOÃO DA SILVA',  10.5, '2024-01-15 08:30:00', '2024-01-15'),
    (2, 'MARIA SILVA',    20,   '2024-02-01 00:00:00', '2024-02-01'),
    (3, 'D''AVILA AGRO',  30,   '2024-02-29 10:00:00', '2024-02-29'),
    (4, 'x'' OR ''1''=''1', 40, '2024-03-10 00:00:00', '2024-03-10'),
    (5, NULL,             NULL, NULL,                  NULL),
    (6, 'C:\',            60,   '2023-12-31 23:59:00', '2023-12-31');
)";

// The list's statement: the caller's select wrapped, the two marker lines, an ordering.
inline QStringList listStatement()
{
    return {QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT codigo \"Código\", nome \"Nome\", valor \"Valor\", data \"Data\", "
                           "cadastro \"Cadastro\" FROM public.filtro_teste WHERE codigo <= :LIMITE"),
            QStringLiteral(") T"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */"),
            QStringLiteral("ORDER BY \"Código\"")};
}

using Codes = std::set<int>;
using Row = std::array<QString, 5>; // conector, campo, operador, valor1, valor2

class FilterDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        testDb->exec(kSchema);
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            errors << (dbError ? dbError->technicalText() : QString::fromUtf8(e.what()));
        });
        owner = std::make_unique<QWidget>();
        list = new db::Query(owner.get());
        list->setObjectName(QStringLiteral("MainTable"));
        list->setSql(listStatement());
        list->paramByName(QStringLiteral("LIMITE")).setAsInteger(100);
        open(*list);
    }

    void TearDown() override
    {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        owner.reset();
        ui::setExceptionHandler(previousHandler);
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    static void open(db::Query &query)
    {
        try {
            query.open();
        } catch (const db::DatabaseError &e) {
            FAIL() << e.technicalText().toStdString();
        }
    }

    // The codes the list shows now.
    static Codes codes(db::Query &query)
    {
        Codes result;
        if (!query.active())
            return result;
        for (query.first(); !query.eof(); query.next())
            result.insert(query.fieldByName(QStringLiteral("Código"))->asInteger());
        query.first();
        return result;
    }

    static void writeRows(db::DataSet &table, const std::vector<Row> &rows)
    {
        table.close();
        table.open();
        for (const Row &row : rows) {
            table.append();
            for (int i = 0; i < 5; ++i)
                table.field(i)->setValue(row[std::size_t(i)]);
            table.post();
        }
    }

    static std::vector<Row> readRows(db::DataSet &table)
    {
        std::vector<Row> rows;
        for (table.first(); !table.eof(); table.next()) {
            Row row;
            for (int i = 0; i < 5; ++i)
                row[std::size_t(i)] = table.field(i)->asString();
            rows.push_back(row);
        }
        return rows;
    }

    // Runs `step` inside the nested loop of the modal dialog that `show` opens. A step that
    // leaves the dialog open fails the test and cancels it, so that the test goes on.
    static void whileModal(QDialog *dialog, const std::function<void()> &show, const std::function<void()> &step)
    {
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            QApplication::setActiveWindow(dialog);
            step();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the step left the dialog open";
                dialog->reject();
            }
        });
        show();
        EXPECT_TRUE(ran) << "the dialog was not shown modally";
    }

    // A new dialog owned by the list's owner, its criteria filled with `rows`.
    TF_FiltroGlobal2 *dialogWith(const std::vector<Row> &rows)
    {
        auto *dialog = new TF_FiltroGlobal2(owner.get());
        writeRows(*dialog->Q_Criterio, rows);
        return dialog;
    }

    // Filters the list with `rows`, accepting the dialog; returns OK.
    bool filter(const std::vector<Row> &rows)
    {
        TF_FiltroGlobal2 *dialog = dialogWith(rows);
        whileModal(
            dialog, [&] { dialog->Filtro(*list); }, [&] { QTest::mouseClick(dialog->B_OK, Qt::LeftButton); });
        const bool ok = dialog->OK;
        delete dialog;
        return ok;
    }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<QWidget> owner;
    db::Query *list = nullptr;
    ui::ExceptionHandler previousHandler;
    QStringList errors;
};

} // namespace filtertest
