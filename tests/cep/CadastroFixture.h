#pragma once
// The postal-code register on a fresh test database with the session's connection
// "Data_Base" and the shared search dialogs; the list is shown on demand, its record form is
// driven through its widgets inside the modal loop it opens.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WhileModal.h"

#include "cep/TF_CepCadastro.h"
#include "cep/TF_CepCadastroDetalhe.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ceptest {

class CadastroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_conn = m_testDb.connect();
        m_database.adoptHandle(m_conn);
        search::createSearchDialogs();
        m_previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            m_errors << (dbError ? dbError->sqlState() + QLatin1Char(' ') + dbError->message()
                                 : QString::fromUtf8(e.what()));
        });
    }

    void TearDown() override
    {
        m_lista.reset();
        search::freeSearchDialogs();
        ui::setExceptionHandler(m_previousHandler);
        m_database.detach();
        PQfinish(m_conn);
    }

    // The register, shown as its owner shows it (not modal here, so that the test goes on).
    TF_CepCadastro &abre()
    {
        m_lista = std::make_unique<TF_CepCadastro>();
        m_lista->show();
        QApplication::setActiveWindow(m_lista.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_lista.get()));
        return *m_lista;
    }

    TF_CepCadastroDetalhe &ficha() const { return *m_lista->F_CepCadastroDetalhe; }

    // The list's current row on `cep`.
    void posiciona(const QString &cep)
    {
        ASSERT_TRUE(m_lista->Q_Cep->locate(QStringLiteral("CEP"), cep)) << cep.toStdString();
    }

    // Runs `step` inside the record form that `button` of the list opens.
    void naFicha(QAbstractButton *button, const std::function<void()> &step)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        vorna::test::whileModal(&ficha(), [&] { button->click(); }, step);
    }

    // Typing into a control as the user does: focus in, everything selected, the keys.
    static void digita(QWidget *control, const QString &text)
    {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(control, Qt::Key_Delete);
        else
            QTest::keyClicks(control, text);
    }
    static void sai(QWidget *control) { QTest::keyClick(control, Qt::Key_Tab); }

    QString campo(const char *name) const
    {
        return m_lista->Q_Cep->fieldByName(QString::fromUtf8(name))->asString();
    }
    std::string scalar(const std::string &sql) const { return m_testDb.scalar(sql); }
    // The row of a code in the database, "logradouro|codigo_cidade|bairro"; "" when none.
    std::string linha(const std::string &cep) const
    {
        return scalar("SELECT coalesce(logradouro, '') || '|' || coalesce(codigo_cidade::text, '') || '|' || "
                      "coalesce(bairro, '<null>') FROM vorna_fin.cep WHERE cep = '" + cep + "'");
    }
    std::string contagem() const { return scalar("SELECT count(*) FROM vorna_fin.cep"); }

    vorna::test::TestDatabase m_testDb;
    PGconn *m_conn = nullptr;
    db::Database m_database{QStringLiteral("Data_Base")};
    ui::ExceptionHandler m_previousHandler;
    QStringList m_errors;
    std::unique_ptr<TF_CepCadastro> m_lista;
};

} // namespace ceptest
