#pragma once
// What the tests of the list and record forms share: a fresh database with the session's
// connection "Data_Base" adopting a handle to it, a small register table of its own, the
// user's restrictions on a screen program, and the errors that reach the exception handler.
#include "TestDatabase.h"
#include "WhileModal.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace formstest {

// The register table: a check constraint the server enforces, and a child table whose rows
// keep their parent from being deleted.
inline constexpr const char *kSchema = R"(
CREATE TABLE public.registro_teste (
    id   numeric(9) PRIMARY KEY,
    nome varchar(40) NOT NULL,
    obs  text,
    CONSTRAINT ck_registro_teste_nome CHECK (nome <> 'PROIBIDO'));
CREATE TABLE public.registro_filho (
    id       numeric(9) PRIMARY KEY,
    registro numeric(9) NOT NULL REFERENCES public.registro_teste (id));
INSERT INTO public.registro_teste VALUES (1, 'BETA', NULL), (2, 'ALFA', 'com filho'), (3, 'GAMA', NULL);
INSERT INTO public.registro_filho VALUES (10, 2);
)";

// The program whose restrictions the permission functions read in these tests.
inline constexpr const char *kPrograma = "9001";

class FormsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        testDb->exec(kSchema);
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        exec(QStringLiteral("SELECT set_config('vorna.programa', '%1', false)").arg(QLatin1String(kPrograma)));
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
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // Runs SQL on the session's connection, printing the server's error.
    void exec(const QString &sql)
    {
        try {
            database->execSql(sql);
        } catch (const db::DatabaseError &e) {
            FAIL() << e.technicalText().toStdString();
        }
    }

    // The session user's restrictions on the test's program (all false: none).
    void restrict(bool noInsert, bool noUpdate, bool noDelete)
    {
        testDb->exec("DELETE FROM vorna.restricao_programa");
        testDb->exec("INSERT INTO vorna.restricao_programa (usuario, programa, no_insert, no_update, no_delete) "
                     "VALUES (session_user, '" + std::string(kPrograma) + "', " + std::to_string(int(noInsert)) + ", "
                     + std::to_string(int(noUpdate)) + ", " + std::to_string(int(noDelete)) + ")");
    }

    // First column of the first row, read on a connection of its own (committed data only).
    std::string scalar(const std::string &sql) const { return testDb->scalar(sql); }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    ui::ExceptionHandler previousHandler;
    QStringList errors;
};

using vorna::test::whileModal;

// Presses a key on the focused control of the active window (or on `widget`).
inline void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

} // namespace formstest
