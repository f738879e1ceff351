#pragma once
// A fresh database per test, the session's connection "Data_Base" adopting a handle to it
// as the host hands it over, the error form, and the error form's handler installed in the
// action guard (as DBSync installs it). Every message box goes to a scripted Dialogs that
// fails the test unless the test expects it.
//
// Modal dialogs: DialogSpy sees every dialog that is shown, runs the test's reaction inside
// the dialog's own loop, and rejects the dialog afterwards if the reaction left it open, so
// that no test can hang on a modal form.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "errors/TF_Erro.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

// Failures print texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace hosterror {

class DialogSpy : public QObject {
public:
    DialogSpy() { qApp->installEventFilter(this); }
    ~DialogSpy() override { qApp->removeEventFilter(this); }

    // Object names of the dialogs shown, in order.
    QStringList shown;
    // What to do with a dialog of that object name once its loop runs; it should close it.
    std::map<QString, std::function<void(QDialog &)>> reactions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        shown.append(dialog->objectName());
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, dialog, [this, target] {
            const auto reaction = reactions.find(target->objectName());
            if (reaction != reactions.end())
                reaction->second(*target);
            if (target && target->isVisible())
                target->reject();
        });
        return false;
    }
};

class ErrorFormSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
        form = std::make_unique<host::TF_Erro>();
        previousHandler = ui::setExceptionHandler(host::errorFormHandler(form.get()));
    }

    void TearDown() override
    {
        ui::setExceptionHandler(previousHandler);
        form.reset();
        // Forms released with deleteLater go now, while their database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // The failure of a statement run on the session's connection, as a screen would meet it.
    db::DatabaseError serverError(const QString &sql)
    {
        try {
            database->execSql(sql);
        } catch (const db::DatabaseError &e) {
            return e;
        }
        ADD_FAILURE() << "no error from: " << sql.toStdString();
        return db::DatabaseError(QStringLiteral("(sem erro)"));
    }

    // A first column of a first row on the session's own connection (the session-private
    // tables are seen only there); empty for null or no row.
    QString sessionScalar(const QString &sql)
    {
        db::Query query;
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QString() : query.field(0)->asString();
    }

    // A user action that fails with `failure`, run under the action guard.
    template <typename E>
    void failingAction(const E &failure)
    {
        ui::guarded([&] { throw failure; });
    }

    // F_Erro's reaction: remembers the memo's text while it is shown, then closes it with
    // its OK button.
    void closeErrorFormWithOk()
    {
        spy.reactions[QStringLiteral("F_Erro")] = [this](QDialog &) {
            memoWhileShown = form->Memo1->toPlainText();
            form->SpeedButton1->click();
        };
    }

    vorna::test::ScriptedDialogs dialogs;
    DialogSpy spy;
    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<host::TF_Erro> form;
    ui::ExceptionHandler previousHandler;
    QString memoWhileShown;
};

} // namespace hosterror
