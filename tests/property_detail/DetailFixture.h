#pragma once
// What the record form's tests share: a fresh database with the session's connection
// "Data_Base", the shared search dialogs, the property list that owns the record form, a
// rancher chosen through the list's code field, a property opened through the list's buttons,
// and typing into the form's controls.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "property/TF_PropriedadeRural.h"
#include "property/TF_PropriedadeRuralDetalhe.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace detailtest {

class DetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        search::createSearchDialogs();
        previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            errors << (dbError ? dbError->technicalText() : QString::fromUtf8(e.what()));
        });
    }

    void TearDown() override
    {
        list.reset();
        search::freeSearchDialogs();
        ui::setExceptionHandler(previousHandler);
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // The list, shown, with the rancher of `codigo` chosen in its code field (focus out).
    void escolhePecuarista(int codigo)
    {
        list = std::make_unique<TF_PropriedadeRural>();
        form = list->F_PropriedadeRuralDetalhe;
        list->show();
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        auto *edit1 = list->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_NE(edit1, nullptr);
        edit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit1, QString::number(codigo));
        QTest::keyClick(edit1, Qt::Key_Tab);
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }

    // Runs `step` inside the record form, opened by the list's button on the property `id`
    // (B_Altera) or on a new row (B_Novo, id 0). A step that leaves the form open fails the
    // test, and the form is left without saving.
    void naFicha(double id, const std::function<void()> &step)
    {
        ui::ToolBarButton *button = id == 0 ? list->B_Novo : list->B_Altera;
        if (id != 0) {
            ASSERT_TRUE(list->MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), id)) << id;
        }
        ASSERT_TRUE(button->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            ran = true;
            QApplication::setActiveWindow(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            step();
            if (form->isVisible()) {
                ADD_FAILURE() << "the step left the record form open";
                form->reject();
            }
        });
        button->click();
        EXPECT_TRUE(ran) << "the record form was not shown";
    }

    // Types into a control of the form as the user does: focus in, everything selected,
    // the keys.
    static void digita(QWidget *control, const QString &text)
    {
        mostra(control);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        if (!text.isEmpty())
            QTest::keyClicks(control, text);
    }

    // Brings forward every tab page that holds the control.
    static void mostra(QWidget *control)
    {
        for (QWidget *w = control; w; w = w->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
            if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
                tabs->setCurrentWidget(w);
        }
    }

    // Leaves a control for the next one, as Tab does.
    static void sai(QWidget *control) { QTest::keyClick(control, Qt::Key_Tab); }

    // The general data of a new property, which the list's validation accepts when it has a
    // name.
    void preencheDadosGerais(const QString &nome)
    {
        form->DBEdit6->setFocus(Qt::TabFocusReason);
        sai(form->DBEdit6);  // an empty postal code is left alone
        digita(form->DBEdit2, nome);
        digita(form->DBEdit6, QStringLiteral("79002111"));
        sai(form->DBEdit6);
        digita(form->DBEdit10, QStringLiteral("120"));
        digita(form->DBEdit8, QStringLiteral("zona rural"));
        digita(form->DBEdit1, QStringLiteral("ISENTO"));
        digita(form->DBEdit4, QStringLiteral("2,5"));
        sai(form->DBEdit4);
    }

    std::string scalar(const std::string &sql) const { return testDb->scalar(sql); }
    QString field(const char *name) const
    {
        return list->MainTable->fieldByName(QString::fromUtf8(name))->asString();
    }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    ui::ExceptionHandler previousHandler;
    QStringList errors;
    std::unique_ptr<TF_PropriedadeRural> list;
    TF_PropriedadeRuralDetalhe *form = nullptr;
};

} // namespace detailtest
