#pragma once
// The shared search dialogs on a fresh test database, with a small table of names chosen for
// what a search must get right (quotes, wild cards, a backslash, accents, a null), and a way
// to act inside a modal dialog while it is shown.
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace searchtest {

// "Código", "Nome", "Cidade" of public.pesquisa_teste.
inline const QString kStatement = QStringLiteral(
    "select codigo \"Código\", nome \"Nome\", cidade \"Cidade\" from public.pesquisa_teste");
// "Código", a date "Cadastro" and a date-time "Alteração" of public.pesquisa_teste.
inline const QString kDateStatement = QStringLiteral(
    "select codigo \"Código\", cadastro \"Cadastro\", alteracao \"Alteração\" from public.pesquisa_teste");

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_testDb.exec("CREATE TABLE public.pesquisa_teste (codigo numeric(5) PRIMARY KEY, nome varchar(60), "
                      "cidade varchar(40), cadastro date, alteracao timestamp(0))");
        m_testDb.exec("INSERT INTO public.pesquisa_teste (codigo, nome, cidade) VALUES "
                      "(1, 'JOÃO DA SILVA', 'CAMPO GRANDE'), (2, 'Maria Silva', 'DOURADOS'), "
                      "(3, 'D''AVILA AGROPECUÁRIA', 'CAMPO GRANDE'), (4, '100% NELORE', 'TRÊS LAGOAS'), "
                      "(5, '1000 CABEÇAS', 'CORUMBÁ'), (6, 'A_B PECUÁRIA', 'NAVIRAÍ'), "
                      "(7, 'AXB PECUÁRIA', 'NAVIRAÍ'), (8, 'C:\\', 'PONTA PORÃ'), (9, NULL, 'BONITO')");
        // 5 March and 3 May tell day/month from month/day; 2 has a time of day, 1 none.
        m_testDb.exec("UPDATE public.pesquisa_teste SET cadastro = d.cadastro, alteracao = d.alteracao FROM (VALUES "
                      "(1, DATE '2024-03-05', TIMESTAMP '2024-03-05 00:00:00'), "
                      "(2, DATE '2024-03-15', TIMESTAMP '2024-03-05 14:30:00'), "
                      "(3, DATE '2023-12-05', TIMESTAMP '2023-12-05 08:00:00'), "
                      "(4, DATE '2024-05-03', TIMESTAMP '2024-05-03 00:00:00')) AS d(codigo, cadastro, alteracao) "
                      "WHERE d.codigo = pesquisa_teste.codigo");
        m_conn = m_testDb.connect();
        m_database.adoptHandle(m_conn);
        search::createSearchDialogs();
        m_previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            m_errors << (dbError ? dbError->message() : QString::fromUtf8(e.what()));
        });
    }

    void TearDown() override
    {
        search::freeSearchDialogs();
        ui::setExceptionHandler(m_previousHandler);
        m_database.detach();
        PQfinish(m_conn);
    }

    // Runs `script` inside the dialog's modal loop, once the dialog is shown and active. A
    // dialog the script leaves open is cancelled after it, so that the caller's Open returns.
    void whenShown(QDialog *dialog, std::function<void()> script)
    {
        m_scriptRan = false;
        QTimer::singleShot(0, dialog, [this, dialog, script] {
            m_scriptRan = true;
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            try {
                script();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the script threw: " << e.what();
            }
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    bool scriptRan() const { return m_scriptRan; }

    // The values of one field over every row of the query, from the first.
    static std::vector<QVariant> column(db::Query &query, const QString &field)
    {
        std::vector<QVariant> values;
        if (!query.active())
            return values;
        for (query.first(); !query.eof(); query.next())
            values.push_back(query.fieldByName(field)->value());
        query.first();
        return values;
    }
    static std::vector<int> codes(db::Query &query)
    {
        std::vector<int> result;
        for (const QVariant &v : column(query, QStringLiteral("Código")))
            result.push_back(v.toInt());
        return result;
    }

    static void selectItem(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    // Clicks the title of a grid column.
    static void clickTitle(ui::DBGrid *grid, int column)
    {
        QHeaderView *header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    std::string testScalar(const std::string &sql) { return m_testDb.scalar(sql); }

    vorna::test::TestDatabase m_testDb;
    PGconn *m_conn = nullptr;
    db::Database m_database{QStringLiteral("Data_Base")};
    QStringList m_errors;

private:
    ui::ExceptionHandler m_previousHandler;
    bool m_scriptRan = false;
};

} // namespace searchtest
