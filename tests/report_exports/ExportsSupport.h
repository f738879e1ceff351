#pragma once
// What the print form's tests share: a fresh database adopted as "Data_Base", queries on
// it, a temporary folder for the exported files, the failures that reach the exception
// handler, and a scripted opener in place of the desktop's spreadsheet program.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "report/ExportOpenFile.h"
#include "ui/ActionGuard.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace exportstest {

// Every field type in one row, and a second row of nulls (with one text).
inline constexpr const char *kEveryType = R"(
SELECT 42::int4 AS "Código", 3.25::float8 AS "Fator", 1234.56::numeric(12,2) AS "Valor",
       DATE '2026-12-16' AS "Data", TIMESTAMP '2026-12-16 10:30:15' AS "Momento",
       'Ação "dupla" d''água & <b>'::varchar(60) AS "Descrição", NULL::varchar(10) AS "Vazio"
UNION ALL
SELECT -7, NULL, NULL, NULL, NULL, NULL, 'x'
)";

// Records the files it is asked to open and answers as told.
class ScriptedOpener {
public:
    explicit ScriptedOpener(bool opens = true)
        : m_opens(opens)
    {
        m_previous = report::setFileOpener([this](const QString &path) {
            opened << path;
            return m_opens;
        });
    }
    ~ScriptedOpener() { report::setFileOpener(m_previous); }
    ScriptedOpener(const ScriptedOpener &) = delete;
    ScriptedOpener &operator=(const ScriptedOpener &) = delete;

    QStringList opened;

private:
    bool m_opens;
    report::FileOpener m_previous;
};

class ExportsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        ASSERT_TRUE(folder.isValid());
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
        queries.clear();
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // An open query on the test database, kept until the test ends.
    db::Query &query(const QString &sql)
    {
        auto q = std::make_unique<db::Query>();
        q->setSql(sql);
        try {
            q->open();
        } catch (const db::DatabaseError &e) {
            ADD_FAILURE() << e.technicalText().toStdString();
        }
        queries.push_back(std::move(q));
        return *queries.back();
    }

    QString file(const QString &name) const { return folder.filePath(name); }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::vector<std::unique_ptr<db::Query>> queries;
    QTemporaryDir folder;
    QStringList errors;
    ui::ExceptionHandler previousHandler;
};

} // namespace exportstest
