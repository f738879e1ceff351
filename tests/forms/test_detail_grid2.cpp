// The older record form: its tool bar and menus in the three languages with Portuguese
// messages, the overridable Novo and Grava, the exit handler run once by saving, deleting
// always after asking, viewing, the view-only mode, and every way of leaving with or without
// changes.
#include "FormsSupport.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/UpdateSql.h"
#include "forms/TF_DetailGrid2.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBMemo.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <map>
#include <utility>

namespace {

using formstest::FormsDb;
using formstest::press;
using formstest::whileModal;
using vorna::test::ScriptedDialogs;

// A record form as an older register derives one: two edits and a memo over the caller's
// source, a child grid with the spare menu, and Novo and Grava overridden to count their
// calls.
class SampleRecord : public TF_DetailGrid2 {
public:
    // Each data control is created in clientArea and bound to the caller's source, so typing
    // writes into the caller's query row. FirstTabField makes EditId the widget the tests find
    // focused whenever the form opens. The EditNome exit counter lets the saving test prove that
    // the focused edit's exit handler ran exactly once before OnCommit fired.
    explicit SampleRecord(db::DataSource *source)
    {
        setWindowTitle(QStringLiteral("Registro Antigo"));
        auto *layout = new QVBoxLayout(clientArea());
        EditId = new ui::DBEdit(clientArea());
        EditId->setObjectName(QStringLiteral("EditId"));
        EditId->setDataSource(source);
        EditId->setDataField(QStringLiteral("id"));
        EditNome = new ui::DBEdit(clientArea());
        EditNome->setObjectName(QStringLiteral("EditNome"));
        EditNome->setDataSource(source);
        EditNome->setDataField(QStringLiteral("nome"));
        MemoObs = new ui::DBMemo(clientArea());
        MemoObs->setObjectName(QStringLiteral("MemoObs"));
        MemoObs->setDataSource(source);
        MemoObs->setDataField(QStringLiteral("obs"));
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(source);
        // The controls are created in the order EditId, EditNome, MemoObs, DBGrid1. Qt's default
        // focus chain follows this creation order, and it is the chain the Enter test walks.
        for (QWidget *w : {static_cast<QWidget *>(EditId), static_cast<QWidget *>(EditNome),
                           static_cast<QWidget *>(MemoObs), static_cast<QWidget *>(DBGrid1)})
            layout->addWidget(w);
        // This connects PopupMenu2 to the grid. The language test checks that PopupMenu2 holds
        // Adiciona1, Modifica1 and Exclui1, in that order.
        ligaPopupMenu2(DBGrid1);
        FirstTabField = EditId;
        EditNome->onExit = [this](QObject *) { ++exits; };
    }

    // The name is recorded before the base call, so it stays in the list even if the base throws.
    // The saving test expects {"Grava", "Novo"} for the Novo and Ins paths and only {"Grava"} for
    // the others.
    void Novo() override
    {
        calls << QStringLiteral("Novo");
        TF_DetailGrid2::Novo();
    }
    void Grava() override
    {
        calls << QStringLiteral("Grava");
        TF_DetailGrid2::Grava();
    }
    // The new-row path expects shows to equal 2. The first show opens the form, and the second is
    // the show handler preparing the row that comes after the save.
    void FormShow(QObject *sender) override
    {
        ++shows;
        TF_DetailGrid2::FormShow(sender);
    }

    ui::DBEdit *EditId;
    ui::DBEdit *EditNome;
    ui::DBMemo *MemoObs;
    ui::DBGrid *DBGrid1;
    // Holds the overridden methods in call order, one entry per call.
    QStringList calls;
    int exits = 0;
    int shows = 0;
};

// The caller's list over the register table; new rows get the key 100.
struct CallerList {
    // query is declared before source because members are built in declaration order. The source
    // takes &query in its initializer, so the query must already exist.
    db::Query query;
    db::UpdateSql statements;
    db::DataSource source{&query};

    // With cached updates, edits stay in the query until the form applies them. That is why the
    // tests check updatesPending afterwards. Modify and delete look the row up by :OLD_id, the key
    // as it was before editing. The query opens only after its SQL and update object are in place.
    CallerList()
    {
        query.sql() << QStringLiteral("SELECT id, nome, obs FROM public.registro_teste ORDER BY id");
        statements.insertSql() << QStringLiteral(
            "INSERT INTO public.registro_teste (id, nome, obs) VALUES (:id, :nome, :obs)");
        statements.modifySql() << QStringLiteral(
            "UPDATE public.registro_teste SET nome = :nome, obs = :obs WHERE id = :OLD_id");
        statements.deleteSql() << QStringLiteral("DELETE FROM public.registro_teste WHERE id = :OLD_id");
        query.setCachedUpdates(true);
        query.setUpdateObject(&statements);
        query.open();
    }

    // Moves the caller's cursor to the row with this id. It fails the test if no such row exists.
    void go(int id) { ASSERT_TRUE(query.locate(QStringLiteral("id"), id)); }
    QString nome() const { return query.fieldByName(QStringLiteral("nome"))->asString(); }
};

// In a line edit, selectAll makes the typed text replace the field's content, so row 1's "BETA"
// becomes "DIGITADO" rather than "BETADIGITADO". A memo is not selected, so it gets the text added
// at the cursor.
void typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    QTest::keyClicks(widget, text);
}

// The ways of leaving the form.
enum class Exit { Esc, Sair, CloseBox };

// Gives the label used in SCOPED_TRACE output. An out-of-range value yields an empty string.
const char *name(Exit exit)
{
    switch (exit) {
    case Exit::Esc:
        return "Esc";
    case Exit::Sair:
        return "\"&Sair\"";
    case Exit::CloseBox:
        return "the close box";
    }
    return "";
}

// The window manager's close box: a close request to the form's window.
void closeBox(QWidget *form)
{
    // sendEvent delivers the close request synchronously to the QWindow. The form must already be
    // shown; otherwise windowHandle() may be null.
    QCloseEvent close;
    QCoreApplication::sendEvent(form->windowHandle(), &close);
}

// Esc is sent to the focused widget when there is one, as a real key press would be. The form
// itself receives it only when nothing has focus.
void leave(SampleRecord &form, Exit exit)
{
    switch (exit) {
    case Exit::Esc:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
        break;
    case Exit::Sair:
        QTest::mouseClick(form.B_Sair, Qt::LeftButton);
        break;
    case Exit::CloseBox:
        closeBox(&form);
        break;
    }
}

// Answers from the script, running `whileAsking` once while the next question is up.
class DialogsWithAction : public ScriptedDialogs {
public:
    // std::exchange clears whileAsking before running it. The action therefore runs once, and any
    // question it causes is answered from the script without running it again.
    ui::MsgButton messageDlg(const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                             ui::MsgButton defaultButton) override
    {
        if (auto action = std::exchange(whileAsking, nullptr))
            action();
        return ScriptedDialogs::messageDlg(text, type, buttons, defaultButton);
    }
    std::function<void()> whileAsking;
};

// Restores Portuguese on destruction, so later tests see Portuguese texts even when an assertion
// stops the loop in another language.
struct LanguageGuard {
    ui::LanguageDispatcher dispatcher;
    ~LanguageGuard() { dispatcher.setActiveLanguage(ui::LanguageDispatcher::Portuguese); }
};

// These texts are both the expected messages and the keys that answerMessage uses to match a
// scripted answer to the question asked.
const QString kSalvar = QStringLiteral("Dados alterados. Deseja gravar o registro?");
const QString kExcluir = QStringLiteral("Deseja excluir registro?");

} // namespace

// Without a database -------------------------------------------------------------------

TEST(DetailGrid2, ToolBarAndMenusInEveryLanguageWithPortugueseMessages)
{
    LanguageGuard languages;
    TF_DetailGrid2 form;
    // The bare form, with no subclass, keeps its default title.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("F_DetailGrid2"));
    QStringList bar;
    // Only widget items are collected, so spacers are skipped. Separators have no tooltip, which
    // leaves their entries ending in "=".
    for (int i = 0; i < form.ToolBar1->layout()->count(); ++i)
        if (QWidget *w = form.ToolBar1->layout()->itemAt(i)->widget())
            bar << w->objectName() + QLatin1Char('=') + w->toolTip();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("Template_Separator1="),
                                QStringLiteral("B_Novo=Grava e insere um novo registro"),
                                QStringLiteral("B_Grava=Grava e fecha a tela"), QStringLiteral("Template_Separator2="),
                                QStringLiteral("B_Sair=Fechar a tela")}));

    struct Item {
        const char *names;
        QKeySequence shortcut;
        const char *pt, *es, *en;
    };
    // Each entry names every component that shares one text, for example a tool bar button and its
    // menu action. Buttons are checked by text only; actions are also checked for their shortcut.
    const Item items[] = {
        {"B_Novo Novo1", QKeySequence(Qt::Key_Insert), "&Novo", "&Nuevo", "&New"},
        {"B_Grava Grava1", QKeySequence(Qt::CTRL | Qt::Key_S), "&Grava", "&Grava", "&Grava"},
        {"B_Sair Sair1", QKeySequence(Qt::Key_Escape), "&Sair", "&Salir", "E&xit"},
        {"Adiciona1", QKeySequence(Qt::Key_Insert), "&Adiciona", "&Añade", "&Adds"},
        {"Modifica1", QKeySequence(Qt::ALT | Qt::Key_Return), "&Modifica", "&Modifica", "&Modifica"},
        {"Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), "&Exclui", "&Borra", "&Delete"},
    };
    // The number is the language handed to the dispatcher, and the member pointer selects the
    // matching text column. Portuguese comes last, so the loop also checks that switching back
    // restores the Portuguese texts.
    const std::pair<int, const char *Item::*> languagesUsed[] = {{2, &Item::es}, {3, &Item::en}, {1, &Item::pt}};
    for (const auto &[number, text] : languagesUsed) {
        SCOPED_TRACE(number);
        languages.dispatcher.setActiveLanguage(number);
        for (const Item &item : items) {
            for (const QString &component : QString::fromLatin1(item.names).split(QLatin1Char(' '))) {
                SCOPED_TRACE(qPrintable(component));
                // A name that is not a button must be a QAction, so a missing component fails at
                // the ASSERT below.
                if (auto *button = form.findChild<QAbstractButton *>(component)) {
                    EXPECT_EQ(button->text(), QString::fromUtf8(item.*text));
                    continue;
                }
                auto *action = form.findChild<QAction *>(component);
                ASSERT_NE(action, nullptr);
                EXPECT_EQ(action->text(), QString::fromUtf8(item.*text));
                EXPECT_EQ(action->shortcut(), item.shortcut);
            }
        }
        // The confirmation messages stay in Portuguese whatever language is active.
        EXPECT_EQ(TF_DetailGrid2::IDS_0(), kExcluir);
        EXPECT_EQ(TF_DetailGrid2::IDS_1(), kSalvar);
    }
    QStringList menu2;
    for (QAction *a : form.PopupMenu2->actions())
        menu2 << a->objectName();
    EXPECT_EQ(menu2, (QStringList{QStringLiteral("Adiciona1"), QStringLiteral("Modifica1"), QStringLiteral("Exclui1")}));
}

// With a database ----------------------------------------------------------------------

TEST_F(FormsDb, DetailGrid2SavingRunsTheEditsExitHandlerOnceAndTheOverridingGrava)
{
    struct Case {
        const char *name;
        std::function<void(SampleRecord &)> save;
        bool newRowAfter;
    };
    // Grava and Ctrl+S save and close the form. Novo and Ins save and then stay open on a new row.
    const Case cases[] = {
        {"\"&Grava\"", [](SampleRecord &f) { QTest::mouseClick(f.B_Grava, Qt::LeftButton); }, false},
        {"Ctrl+S", [](SampleRecord &f) { press(f.EditNome, Qt::Key_S, Qt::ControlModifier); }, false},
        {"\"&Novo\"", [](SampleRecord &f) { QTest::mouseClick(f.B_Novo, Qt::LeftButton); }, true},
        {"Ins", [](SampleRecord &f) { press(f.EditNome, Qt::Key_Insert); }, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a distinct value ("VALOR 1" to "VALOR 4"), so a value left over from an
        // earlier case cannot satisfy the SELECT.
        const QString value = QStringLiteral("VALOR %1").arg(++n);
        ScriptedDialogs dialogs;  // the new row left untouched asks nothing
        CallerList list;
        SampleRecord form(&list.source);
        std::vector<bool> hook;
        int exitsWhenSaved = 0;
        // The hook must run inside the transaction and receives false for a save. Snapshotting
        // exits here shows that EditNome's exit handler had already run once when the commit
        // happened.
        form.OnCommit = [&](bool exclusao) {
            EXPECT_TRUE(database->inTransaction());
            hook.push_back(exclusao);
            exitsWhenSaved = form.exits;
        };
        list.go(1);
        whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
            EXPECT_EQ(QApplication::focusWidget(), form.EditId);  // FirstTabField
            typeInto(form.EditNome, value);  // the cursor stays in the edit
            c.save(form);
            EXPECT_EQ(exitsWhenSaved, 1);
            // After a save through Novo or Ins, the query sits in Insert on an untouched row. Esc
            // then leaves without a question, which the empty script would otherwise fail on.
            if (c.newRowAfter) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(list.query.state(), db::DataSetState::Insert);
                EXPECT_EQ(form.shows, 2);  // the show handler prepared the new row
                EXPECT_EQ(QApplication::focusWidget(), form.EditId);
                press(form.EditId, Qt::Key_Escape);
            }
            EXPECT_FALSE(form.isVisible());
        });
        // Grava always comes first; Novo follows only on the new-row paths.
        EXPECT_EQ(form.calls, QStringList{QStringLiteral("Grava")} + (c.newRowAfter ? QStringList{QStringLiteral("Novo")} : QStringList{}));
        EXPECT_EQ(hook, std::vector<bool>{false});
        // After the commit, the transaction is closed, the cached updates are applied and the
        // query is back in Browse.
        EXPECT_FALSE(database->inTransaction());
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
        EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), value.toStdString());
        EXPECT_EQ(dialogs.calls().size(), 0u);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The error text names a check constraint that rejects "PROIBIDO". The failure is reported through
// errors rather than thrown; the transaction is closed, and the row stays in Edit with the typed
// text. The later Esc asks the save question, and the scripted No discards, restoring "GAMA".
TEST_F(FormsDb, DetailGrid2AServerFailureWhileSavingKeepsTheRowInEdit)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kSalvar);
    CallerList list;
    SampleRecord form(&list.source);
    list.go(3);
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        typeInto(form.EditNome, QStringLiteral("PROIBIDO"));
        form.B_Grava->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ck_registro_teste_nome"))) << errors[0].toStdString();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(list.query.state(), db::DataSetState::Edit);
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("PROIBIDO"));
        EXPECT_FALSE(database->inTransaction());
        leave(form, Exit::Esc);  // and discard
    });
    EXPECT_EQ(list.nome(), QStringLiteral("GAMA"));
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 3"), "GAMA");
}

// Twelve combinations of new row or row 2, three exits, and zero or three Tabs. Tabbing through
// the edits without typing must not mark the row changed, so no question appears. An untouched new
// row is cancelled, leaving the table at its 3 rows.
TEST_F(FormsDb, DetailGrid2OpeningARowAndLeavingMarksNothingChanged)
{
    for (bool novo : {false, true}) {
        for (Exit exit : {Exit::Esc, Exit::Sair, Exit::CloseBox}) {
            for (int tabs : {0, 3}) {
                SCOPED_TRACE(std::string(novo ? "new row, " : "row 2, ") + std::to_string(tabs) + " tabs, " + name(exit));
                ScriptedDialogs dialogs;  // no question is answered
                CallerList list;
                SampleRecord form(&list.source);
                list.go(2);
                whileModal(&form, [&] { novo ? form.NovoRegistro(list.query) : form.AlteraRegistro(list.query); },
                           [&] {
                               for (int i = 0; i < tabs; ++i)
                                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                               leave(form, exit);
                           });
                EXPECT_EQ(dialogs.texts().join(QStringLiteral(" | ")).toStdString(), "");
                EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
                EXPECT_FALSE(list.query.updatesPending());
                EXPECT_EQ(form.calls, novo ? QStringList{QStringLiteral("Novo")} : QStringList{});
            }
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM public.registro_teste"), "3");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, DetailGrid2LeavingAfterTypingAsksWhetherToSave)
{
    struct Case {
        const char *name;
        Exit exit;
        // A Tab leaves the edit and moves its text into the field. Without it, the close-box cases
        // check that text still only in the edit is both detected and saved.
        bool leaveTheEdit;  // else the text is still only in the focused edit
        ui::MsgButton answer;
        bool staysOpen;
        const char *saved;
    };
    const Case cases[] = {
        {"Esc, Cancel keeps the form open with what was typed", Exit::Esc, true, ui::MsgButton::Cancel, true, "BETA"},
        {"Esc, No discards and closes", Exit::Esc, true, ui::MsgButton::No, false, "BETA"},
        {"\"&Sair\", Yes saves", Exit::Sair, true, ui::MsgButton::Yes, false, "DIGITADO"},
        {"close box with the text still in the edit, Yes saves it", Exit::CloseBox, false, ui::MsgButton::Yes, false,
         "DIGITADO"},
        {"close box with the text still in the edit, No discards", Exit::CloseBox, false, ui::MsgButton::No, false,
         "BETA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is reset to "BETA" in every case, so a Yes in an earlier case does not change what
        // later cases expect.
        testDb->exec("UPDATE public.registro_teste SET nome = 'BETA' WHERE id = 1");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(c.answer, kSalvar);
        CallerList list;
        SampleRecord form(&list.source);
        list.go(1);
        whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
            typeInto(form.EditNome, QStringLiteral("DIGITADO"));
            if (c.leaveTheEdit)
                QTest::keyClick(form.EditNome, Qt::Key_Tab);
            leave(form, c.exit);
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Confirmation);
            EXPECT_EQ(dialogs.calls()[0].buttons, ui::MsgButton::Yes | ui::MsgButton::No | ui::MsgButton::Cancel);
            EXPECT_EQ(form.isVisible(), c.staysOpen);
            if (c.staysOpen) {
                EXPECT_EQ(form.EditNome->text(), QStringLiteral("DIGITADO"));
                // Cancel left the form open, so a second question comes; No is scripted for it
                // before leaving.
                dialogs.answerMessage(ui::MsgButton::No, kSalvar);
                leave(form, Exit::Esc);
            }
        });
        EXPECT_EQ(form.calls, c.answer == ui::MsgButton::Yes ? QStringList{QStringLiteral("Grava")} : QStringList{});
        EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), c.saved);
        EXPECT_EQ(list.nome(), QString::fromLatin1(c.saved));
        EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A close box arrives while the first save question is up. It asks no second question and does not
// close the form: one call is recorded and the window stays visible. The second scripted answer,
// No, is used by the final Esc, and pending() reaching 0 proves both answers were consumed.
TEST_F(FormsDb, DetailGrid2ACloseBoxWhileTheSaveQuestionIsUpLeavesTheFormUsable)
{
    DialogsWithAction dialogs;
    dialogs.answerMessage(ui::MsgButton::Cancel, kSalvar);
    dialogs.answerMessage(ui::MsgButton::No, kSalvar);
    CallerList list;
    SampleRecord form(&list.source);
    list.go(1);
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        typeInto(form.EditNome, QStringLiteral("DIGITADO"));
        QTest::keyClick(form.EditNome, Qt::Key_Tab);
        dialogs.whileAsking = [&] { closeBox(&form); };
        leave(form, Exit::Esc);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_TRUE(form.isVisible());
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_TRUE(form.windowHandle()->isVisible());
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("DIGITADO"));
        leave(form, Exit::Esc);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(list.nome(), QStringLiteral("BETA"));
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), "BETA");
}

// ExcluiRegistro asks a Yes/No question with no Cancel and never shows the form. The hook receives
// true only when the row is really gone.
TEST_F(FormsDb, DetailGrid2DeletingAlwaysAsksFirst)
{
    struct Case {
        const char *name;
        int id;
        ui::MsgButton answer;
        bool deleted;
        bool fails;
    };
    const Case cases[] = {
        {"No keeps the row", 3, ui::MsgButton::No, false, false},
        {"Yes deletes it", 3, ui::MsgButton::Yes, true, false},
        {"a row the server keeps (it has children) comes back", 2, ui::MsgButton::Yes, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(c.answer, kExcluir);
        CallerList list;
        SampleRecord form(&list.source);
        std::vector<bool> hook;
        form.OnCommit = [&](bool exclusao) { hook.push_back(exclusao); };
        const int rows = list.query.recordCount();
        list.go(c.id);
        // Row 2 is refused by the server. The DatabaseError reaches the caller, the row stays in
        // the query and the table, and no pending updates or transaction are left behind.
        if (c.fails)
            EXPECT_THROW(form.ExcluiRegistro(list.query), db::DatabaseError);
        else
            form.ExcluiRegistro(list.query);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Confirmation);
        EXPECT_EQ(dialogs.calls()[0].buttons, ui::MsgButton::Yes | ui::MsgButton::No);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(hook, c.deleted ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(list.query.recordCount(), c.deleted ? rows - 1 : rows);
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_FALSE(database->inTransaction());
        EXPECT_EQ(scalar("SELECT count(*) FROM public.registro_teste WHERE id = " + std::to_string(c.id)),
                  c.deleted ? "0" : "1");
    }
}

// B_Novo and Grava1 are disabled beforehand to show that leaving the view enables all four
// components, not just restores their earlier state.
TEST_F(FormsDb, DetailGrid2ViewingDisablesSavingAndEnablesItAfterwards)
{
    ScriptedDialogs dialogs;
    CallerList list;
    SampleRecord form(&list.source);
    form.B_Novo->setEnabled(false);
    form.Grava1->setEnabled(false);
    list.go(2);
    whileModal(&form, [&] { form.ConsultaRegistro(list.query); }, [&] {
        // While viewing, the query stays in Browse and the four saving components are disabled.
        for (QObject *o : std::initializer_list<QObject *>{form.B_Novo, form.B_Grava, form.Novo1, form.Grava1})
            EXPECT_FALSE(o->property("enabled").toBool()) << o->objectName().toStdString();
        EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("ALFA"));
        leave(form, Exit::Esc);
    });
    // All four enabled, whatever they were before.
    for (QObject *o : std::initializer_list<QObject *>{form.B_Novo, form.B_Grava, form.Novo1, form.Grava1})
        EXPECT_TRUE(o->property("enabled").toBool()) << o->objectName().toStdString();
    EXPECT_EQ(dialogs.calls().size(), 0u);
}

TEST_F(FormsDb, DetailGrid2ViewOnlyForAUserWithoutUpdateAndBackOnTheNextNewRow)
{
    ScriptedDialogs dialogs;  // no question at all
    CallerList list;
    SampleRecord form(&list.source);
    // Records the enabled state of every tool bar button and every non-separator action in both
    // menus, keyed by object name, plus whether the grid is read-only. Using a map makes the
    // comparison independent of order.
    const auto states = [&] {
        std::map<QString, bool> enabled;
        for (ui::ToolBarButton *b : form.findChildren<ui::ToolBarButton *>())
            enabled[b->objectName()] = b->isEnabled();
        for (QMenu *menu : {form.PopupMenu1, form.PopupMenu2})
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    enabled[a->objectName()] = a->isEnabled();
        enabled[QStringLiteral("DBGrid1 read-only")] = form.DBGrid1->readOnly();
        return enabled;
    };
    const std::map<QString, bool> before = states();

    // With this restriction, AlteraRegistro opens the form view-only: everything except B_Sair and
    // Sair1 is disabled and the grid is read-only. Typing then leads to no save question, and
    // "BETA" remains.
    restrict(false, true, false);
    list.go(1);
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        std::map<QString, bool> expected = before;
        for (auto &[component, state] : expected)
            state = component == QLatin1String("B_Sair") || component == QLatin1String("Sair1");
        expected[QStringLiteral("DBGrid1 read-only")] = true;
        EXPECT_EQ(states(), expected);
        typeInto(form.EditNome, QStringLiteral("MUDADO"));
        leave(form, Exit::Esc);  // nothing offered for saving
    });
    EXPECT_EQ(list.nome(), QStringLiteral("BETA"));

    // Without the restriction, the next NovoRegistro brings back exactly the states captured
    // before the form was first opened.
    restrict(false, false, false);
    whileModal(&form, [&] { form.NovoRegistro(list.query); }, [&] {
        EXPECT_EQ(states(), before);
        leave(form, Exit::Esc);
    });
    EXPECT_EQ(form.shows, 2);
    EXPECT_EQ(dialogs.calls().size(), 0u);
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), "BETA");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, DetailGrid2EnterMovesOnAndMemosKeepIt)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kSalvar);
    CallerList list;
    SampleRecord form(&list.source);
    list.go(1);
    // Return and Enter both move the focus from one edit to the next. In the memo, Return inserts
    // a newline and keeps the focus there.
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        // Return and Enter from the code field: the focus goes on.
        press(form.EditId, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.EditNome);
        form.EditId->setFocus();
        press(form.EditId, Qt::Key_Enter);
        EXPECT_EQ(QApplication::focusWidget(), form.EditNome);
        press(form.EditNome, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.MemoObs);
        press(form.MemoObs, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.MemoObs);
        EXPECT_EQ(form.MemoObs->toPlainText(), QStringLiteral("\n"));
        // The new line, still only in the memo, is a change that "Não" discards.
        leave(form, Exit::Esc);
    });
    // The newline counts as a change, so leaving asks the question. The scripted No discards it
    // and obs stays NULL, which coalesce shows as "<null>".
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(scalar("SELECT coalesce(obs, '<null>') FROM public.registro_teste WHERE id = 1"), "<null>");
}
