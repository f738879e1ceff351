// The record form: its tool bar and menus, the languages, keys, the view-only mode of users
// without update permission, saving in a transaction, the save question on closing,
// deleting for the caller and viewing without saving.
#include "FormsSupport.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/UpdateSql.h"
#include "forms/TF_DetailGrid5.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBMemo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

using formstest::FormsDb;
using formstest::press;
using formstest::whileModal;
using vorna::test::ScriptedDialogs;

// A grid class of a derived form's own: not a plain grid to the view-only switch.
class OwnGrid : public ui::DBGrid {
    Q_OBJECT
public:
    using ui::DBGrid::DBGrid;
};

// A record form as the system derives one: data-aware controls over the caller's source, a
// button of its own on the tool bar, a child grid with PopupMenu2 and a grid of another
// class, over a small in-memory child list.
class SampleRecord : public TF_DetailGrid5 {
public:
    explicit SampleRecord(db::DataSource *source)
    {
        setWindowTitle(QStringLiteral("Registro de Teste"));
        B_Extra = ToolBar1->addButton(QStringLiteral("B_Extra"), QStringLiteral("E&xtra"), QStringLiteral("Mais"),
                                      ui::Glyph::Details);
        auto *layout = new QVBoxLayout(clientArea());
        EditNome = new ui::DBEdit(clientArea());
        EditNome->setObjectName(QStringLiteral("EditNome"));
        EditNome->setDataSource(source);
        EditNome->setDataField(QStringLiteral("nome"));
        MemoObs = new ui::DBMemo(clientArea());
        MemoObs->setObjectName(QStringLiteral("MemoObs"));
        MemoObs->setDataSource(source);
        MemoObs->setDataField(QStringLiteral("obs"));
        Filhos.addField(QStringLiteral("CODIGO"), db::FieldType::Integer);
        Filhos.addField(QStringLiteral("DESCRICAO"), db::FieldType::String, 20);
        Filhos.open();
        for (int i = 1; i <= 2; ++i) {
            Filhos.append();
            Filhos.field(0)->setValue(i);
            Filhos.field(1)->setValue(QStringLiteral("FILHO %1").arg(i));
            Filhos.post();
        }
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(&DS_Filhos);
        OwnGrid1 = new OwnGrid(clientArea());
        OwnGrid1->setObjectName(QStringLiteral("OwnGrid1"));
        OwnGrid1->setDataSource(&DS_Filhos);
        for (QWidget *w : {static_cast<QWidget *>(EditNome), static_cast<QWidget *>(MemoObs),
                           static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(OwnGrid1)})
            layout->addWidget(w);
        ligaPopupMenu2(DBGrid1);
        FirstTabField = EditNome;
        resize(500, 420);
    }

    void FormShow(QObject *sender) override
    {
        ++shows;
        TF_DetailGrid5::FormShow(sender);
    }

    ui::ToolBarButton *B_Extra;
    ui::DBEdit *EditNome;
    ui::DBMemo *MemoObs;
    db::MemTable Filhos;
    db::DataSource DS_Filhos{&Filhos};
    ui::DBGrid *DBGrid1;
    OwnGrid *OwnGrid1;
    int shows = 0;
};

// The caller's list: the register table with its update statements; new rows get the key
// 100 unless told otherwise (a key drawn for a new row counts as a change to it).
struct CallerList {
    db::Query query;
    db::UpdateSql statements;
    db::DataSource source{&query};

    explicit CallerList(bool keyNewRows = true)
    {
        query.sql() << QStringLiteral("SELECT id, nome, obs FROM public.registro_teste ORDER BY id");
        statements.insertSql() << QStringLiteral(
            "INSERT INTO public.registro_teste (id, nome, obs) VALUES (:id, :nome, :obs)");
        statements.modifySql() << QStringLiteral(
            "UPDATE public.registro_teste SET nome = :nome, obs = :obs WHERE id = :OLD_id");
        statements.deleteSql() << QStringLiteral("DELETE FROM public.registro_teste WHERE id = :OLD_id");
        query.setCachedUpdates(true);
        query.setUpdateObject(&statements);
        if (keyNewRows)
            query.onNewRecord = [](db::DataSet &d) { d.fieldByName(QStringLiteral("id"))->setValue(100); };
        query.open();
    }

    // Moves to the row with that key.
    void go(int id) { ASSERT_TRUE(query.locate(QStringLiteral("id"), id)); }
    QString nome() const { return query.fieldByName(QStringLiteral("nome"))->asString(); }
};

void typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    QTest::keyClicks(widget, text);
}

struct LanguageGuard {
    ui::LanguageDispatcher dispatcher;
    ~LanguageGuard() { dispatcher.setActiveLanguage(ui::LanguageDispatcher::Portuguese); }
};

} // namespace

// Without a database -------------------------------------------------------------------

TEST(DetailGrid, ToolBarAndMenusWithTheirTextsInEveryLanguage)
{
    LanguageGuard languages;
    TF_DetailGrid5 form;
    struct Button {
        const char *name;
        const char *hint;
    };
    for (const Button &b : {Button{"B_Novo", "Gravar e inserir um registro"}, Button{"B_Grava", "Gravar e fechar a tela"},
                            Button{"B_Sair", "Fechar a janela"}}) {
        auto *button = form.findChild<ui::ToolBarButton *>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
    }
    QLayout *bar = form.ToolBar1->layout();
    const auto at = [&](const char *name) { return bar->indexOf(form.findChild<QWidget *>(QString::fromLatin1(name))); };
    EXPECT_EQ(at("Template_Separator1") + 1, at("B_Novo"));
    EXPECT_EQ(at("B_Novo") + 1, at("B_Grava"));
    EXPECT_EQ(at("B_Grava") + 1, at("Template_Separator2"));
    EXPECT_EQ(at("Template_Separator2") + 1, at("B_Sair"));

    struct Item {
        const char *names;  // components sharing the text
        QKeySequence shortcut;
        const char *pt, *es, *en;
    };
    const Item items[] = {
        {"B_Novo Novo1", QKeySequence(Qt::Key_Insert), "&Novo", "&Nuevo", "&New"},
        {"B_Grava Grava1", QKeySequence(Qt::CTRL | Qt::Key_S), "&Grava", "&Grava", "&Grava"},
        {"B_Sair Sair1", QKeySequence(Qt::Key_Escape), "&Sair", "&Salir", "E&xit"},
        {"Adiciona1", QKeySequence(Qt::Key_Insert), "&Adiciona", "&Añade", "&Adds"},
        {"Modifica1", QKeySequence(Qt::Key_Return), "&Modifica", "&Modifica", "&Modifica"},
        {"Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), "&Exclui", "&Borra", "&Delete"},
    };
    struct Language {
        int number;
        const char *Item::*text;
        const char *ids0, *ids1;
    };
    const Language languagesUsed[] = {
        {2, &Item::es, "Desea borrar el registro?", "Desea gravar el registro?"},
        {3, &Item::en, "Do you delete record?", "Do you save record?"},
        {1, &Item::pt, "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?"},
    };
    for (const Language &language : languagesUsed) {
        SCOPED_TRACE(language.number);
        languages.dispatcher.setActiveLanguage(language.number);
        for (const Item &item : items) {
            for (const QString &name : QString::fromLatin1(item.names).split(QLatin1Char(' '))) {
                SCOPED_TRACE(qPrintable(name));
                if (auto *button = form.findChild<QAbstractButton *>(name)) {
                    EXPECT_EQ(button->text(), QString::fromUtf8(item.*language.text));
                    continue;
                }
                auto *action = form.findChild<QAction *>(name);
                ASSERT_NE(action, nullptr);
                EXPECT_EQ(action->text(), QString::fromUtf8(item.*language.text));
                EXPECT_EQ(action->shortcut(), item.shortcut);
            }
        }
        EXPECT_EQ(TF_DetailGrid5::IDS_0(), QString::fromUtf8(language.ids0));
        EXPECT_EQ(TF_DetailGrid5::IDS_1(), QString::fromUtf8(language.ids1));
    }

    QStringList menu1, menu2;
    for (QAction *a : form.PopupMenu1->actions())
        menu1 << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    for (QAction *a : form.PopupMenu2->actions())
        menu2 << a->objectName();
    EXPECT_EQ(menu1, (QStringList{QStringLiteral("Novo1"), QStringLiteral("Grava1"), QStringLiteral("-"),
                                  QStringLiteral("Sair1")}));
    EXPECT_EQ(menu2, (QStringList{QStringLiteral("Adiciona1"), QStringLiteral("Modifica1"), QStringLiteral("Exclui1")}));
}

TEST(DetailGrid, KeysEnterMovesOnMemosKeepItAndTheChildGridsMenuComesFirst)
{
    db::MemTable table;
    table.addField(QStringLiteral("nome"), db::FieldType::String, 40);
    table.addField(QStringLiteral("obs"), db::FieldType::Memo);
    table.open();
    db::DataSource source(&table);
    SampleRecord form(&source);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.EditNome);  // FirstTabField

    // Enter on an edit: the next control.
    press(form.EditNome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.MemoObs);
    // On a memo: a new line.
    QTest::keyClicks(form.MemoObs, QStringLiteral("um"));
    press(form.MemoObs, Qt::Key_Return);
    QTest::keyClicks(form.MemoObs, QStringLiteral("dois"));
    EXPECT_EQ(form.MemoObs->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_EQ(QApplication::focusWidget(), form.MemoObs);

    // In the child grid PopupMenu2's short cuts come before the form's: Ins adds, Enter
    // modifies; elsewhere Ins is the form's "&Novo".
    QSignalSpy adiciona(form.Adiciona1, &QAction::triggered);
    QSignalSpy modifica(form.Modifica1, &QAction::triggered);
    QSignalSpy novo(form.Novo1, &QAction::triggered);
    form.B_Novo->setEnabled(false);  // Novo1 then clicks nothing
    form.DBGrid1->setFocus();
    form.DBGrid1->setCurrentColumn(0);
    press(form.DBGrid1, Qt::Key_Insert);
    press(form.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(adiciona.count(), 1);
    EXPECT_EQ(modifica.count(), 1);
    EXPECT_EQ(novo.count(), 0);
    EXPECT_EQ(form.DBGrid1->currentColumn(), 0);  // Enter was the menu's

    // A grid without PopupMenu2: Enter moves to the next column.
    form.OwnGrid1->setFocus();
    form.OwnGrid1->setCurrentColumn(1);
    press(form.OwnGrid1, Qt::Key_Return);
    EXPECT_EQ(form.OwnGrid1->currentColumn(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form.OwnGrid1);
    press(form.OwnGrid1, Qt::Key_Insert);
    EXPECT_EQ(novo.count(), 1);
    EXPECT_EQ(adiciona.count(), 1);
    form.close();
}

TEST(DetailGrid, ExecutaOnExitWritesTheEditAndRunsItsExitHandlerOnce)
{
    db::MemTable table;
    table.addField(QStringLiteral("nome"), db::FieldType::String, 40);
    table.addField(QStringLiteral("obs"), db::FieldType::Memo);
    table.open();
    db::DataSource source(&table);
    SampleRecord form(&source);
    int exits = 0;
    form.EditNome->onExit = [&](QObject *sender) {
        EXPECT_EQ(sender, form.EditNome);
        EXPECT_EQ(table.fieldByName(QStringLiteral("nome"))->asString(), QStringLiteral("NOVO NOME"));
        ++exits;
    };
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    typeInto(form.EditNome, QStringLiteral("NOVO NOME"));
    form.ExecutaOnExit();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.EditNome);
    // The handler is back: leaving the edit for good runs it again.
    form.MemoObs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(exits, 2);

    // A value the field refuses: the failure reaches the caller, the handler stays attached
    // and the edit keeps the focus.
    table.fieldByName(QStringLiteral("nome"))->onValidate = [](db::Field &) {
        throw std::runtime_error("nome recusado");
    };
    typeInto(form.EditNome, QStringLiteral("OUTRO"));
    EXPECT_THROW(form.ExecutaOnExit(), std::runtime_error);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(bool(form.EditNome->onExit));
    EXPECT_EQ(QApplication::focusWidget(), form.EditNome);
    table.fieldByName(QStringLiteral("nome"))->onValidate = nullptr;
    form.EditNome->reset();
    form.close();
}

// A form shown by itself, its table never handed to it: every action on the table says so,
// through the buttons and keys as through the calls, and the form still closes.
TEST(DetailGrid, WithoutItsTableEveryActionEndsInAnErrorThatSaysSo)
{
    QStringList errors;
    const ui::ExceptionHandler previous = ui::setExceptionHandler([&](const std::exception &e) {
        const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
        errors << (dbError ? dbError->message() : QString::fromUtf8(e.what()));
    });
    db::MemTable table;
    table.addField(QStringLiteral("nome"), db::FieldType::String, 40);
    table.addField(QStringLiteral("obs"), db::FieldType::Memo);
    table.open();
    db::DataSource source(&table);
    SampleRecord form(&source);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const QString expected =
        QStringLiteral("O formulário \"Registro de Teste\" não está ligado a uma tabela (MainTable não definida).");
    const auto call = [](const std::function<void()> &action) { return [action] { ui::guarded(action); }; };
    const struct {
        const char *name;
        std::function<void()> action;
    } cases[] = {
        {"B_Grava", [&] { QTest::mouseClick(form.B_Grava, Qt::LeftButton); }},
        {"B_Novo", [&] { QTest::mouseClick(form.B_Novo, Qt::LeftButton); }},
        {"Ctrl+S", [&] { press(form.EditNome, Qt::Key_S, Qt::ControlModifier); }},
        {"Ins", [&] { press(form.EditNome, Qt::Key_Insert); }},
        {"Novo", call([&] { form.Novo(); })},
        {"Altera", call([&] { form.Altera(); })},
        {"Grava", call([&] { form.Grava(); })},
        {"Cancela", call([&] { form.Cancela(); })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        c.action();
        EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), expected.toStdString());
        EXPECT_TRUE(form.isVisible());
    }
    errors.clear();
    press(form.EditNome, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ui::setExceptionHandler(previous);
}

// With a database ----------------------------------------------------------------------

TEST_F(FormsDb, ViewOnlyForAUserWithoutUpdateAndBackOnTheNextNewRow)
{
    ScriptedDialogs dialogs;  // no question is expected at all
    CallerList list(false);
    SampleRecord form(&list.source);
    // Design states that the switch must give back exactly.
    form.B_Extra->setEnabled(false);
    form.Exclui1->setEnabled(false);
    form.OwnGrid1->setReadOnly(false);
    form.DBGrid1->setReadOnly(false);

    const auto components = [&] {
        std::map<QString, bool> enabled;
        for (ui::ToolBarButton *b : form.findChildren<ui::ToolBarButton *>())
            enabled[b->objectName()] = b->isEnabled();
        for (QMenu *menu : {form.PopupMenu1, form.PopupMenu2})
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    enabled[a->objectName()] = a->isEnabled();
        enabled[QStringLiteral("DBGrid1 read-only")] = form.DBGrid1->readOnly();
        enabled[QStringLiteral("OwnGrid1 read-only")] = form.OwnGrid1->readOnly();
        return enabled;
    };
    const std::map<QString, bool> before = components();

    restrict(false, true, false);
    list.go(1);
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        EXPECT_TRUE(form.NO_Update);
        std::map<QString, bool> expected = before;
        for (auto &[name, state] : expected)
            state = name == QLatin1String("B_Sair") || name == QLatin1String("Sair1");
        expected[QStringLiteral("DBGrid1 read-only")] = true;
        expected[QStringLiteral("OwnGrid1 read-only")] = false;  // not a plain grid
        EXPECT_EQ(components(), expected);
        EXPECT_EQ(list.query.state(), db::DataSetState::Edit);
        // Typing is still possible, but closing offers nothing to save.
        typeInto(form.EditNome, QStringLiteral("MUDADO"));
        press(form.EditNome, Qt::Key_Escape);
    });
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
    EXPECT_EQ(list.nome(), QStringLiteral("BETA"));

    restrict(false, false, false);
    whileModal(&form, [&] { form.NovoRegistro(list.query); }, [&] {
        EXPECT_FALSE(form.NO_Update);
        EXPECT_EQ(components(), before);
        EXPECT_EQ(list.query.state(), db::DataSetState::Insert);
        press(form.EditNome, Qt::Key_Escape);
    });
    EXPECT_EQ(form.shows, 2);  // the show handler is back
    EXPECT_EQ(dialogs.calls().size(), 0u);
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), "BETA");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, AServerFailureWhileSavingKeepsTheRowInEditWithTheUsersValues)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, TF_DetailGrid5::IDS_1());
    CallerList list;
    SampleRecord form(&list.source);
    int commits = 0;
    form.OnCommit = [&](bool) { ++commits; };
    list.go(3);
    whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
        typeInto(form.EditNome, QStringLiteral("PROIBIDO"));
        form.B_Grava->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ck_registro_teste_nome"))) << errors[0].toStdString();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(list.query.state(), db::DataSetState::Edit);
        EXPECT_EQ(list.nome(), QStringLiteral("PROIBIDO"));
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("PROIBIDO"));
        EXPECT_FALSE(database->inTransaction());
        EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 3"), "GAMA");
        press(form.EditNome, Qt::Key_Escape);  // and discard
    });
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(list.nome(), QStringLiteral("GAMA"));
    EXPECT_FALSE(list.query.updatesPending());
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 3"), "GAMA");
}

TEST_F(FormsDb, SavingCommitsWithTheHookInsideTheTransaction)
{
    struct Case {
        const char *name;
        bool newRow;
        bool callersTransaction;
    };
    const Case cases[] = {
        {"changed row", false, false},
        {"new row", true, false},
        {"changed row inside the caller's transaction, which stays the caller's", false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString value = QStringLiteral("VALOR %1").arg(++n);
        CallerList list;
        SampleRecord form(&list.source);
        std::vector<bool> hook;
        form.OnCommit = [&](bool exclusao) {
            EXPECT_TRUE(database->inTransaction());
            hook.push_back(exclusao);
        };
        if (c.callersTransaction)
            database->startTransaction();
        list.go(1);
        const auto open = [&] {
            if (c.newRow)
                form.NovoRegistro(list.query);
            else
                form.AlteraRegistro(list.query);
        };
        whileModal(&form, open, [&] {
            typeInto(form.EditNome, value);
            form.B_Grava->click();
        });
        EXPECT_EQ(hook, std::vector<bool>{false});
        EXPECT_EQ(database->inTransaction(), c.callersTransaction);
        if (c.callersTransaction)
            database->commit();
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
        const std::string id = c.newRow ? "100" : "1";
        EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = " + id), value.toStdString());
        if (c.newRow)
            testDb->exec("DELETE FROM public.registro_teste WHERE id = 100");
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, ClosingANewUntouchedRowAsksNothingAndCancelsTheInsert)
{
    ScriptedDialogs dialogs;
    CallerList list(false);
    const int rows = list.query.recordCount();
    SampleRecord form(&list.source);
    whileModal(&form, [&] { form.NovoRegistro(list.query); }, [&] {
        EXPECT_EQ(list.query.state(), db::DataSetState::Insert);
        press(form.EditNome, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.calls().size(), 0u);
    EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
    EXPECT_EQ(list.query.recordCount(), rows);
    EXPECT_FALSE(list.query.updatesPending());
}

TEST_F(FormsDb, ClosingAfterTypingAsksWhetherToSave)
{
    struct Case {
        const char *name;
        ui::MsgButton answer;
        bool staysOpen;
        const char *saved;  // the row in the database afterwards
    };
    const Case cases[] = {
        {"Cancel keeps the form open with what was typed", ui::MsgButton::Cancel, true, "BETA"},
        {"No discards", ui::MsgButton::No, false, "BETA"},
        {"Yes saves", ui::MsgButton::Yes, false, "DIGITADO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testDb->exec("UPDATE public.registro_teste SET nome = 'BETA' WHERE id = 1");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(c.answer, TF_DetailGrid5::IDS_1());
        CallerList list;
        SampleRecord form(&list.source);
        list.go(1);
        whileModal(&form, [&] { form.AlteraRegistro(list.query); }, [&] {
            typeInto(form.EditNome, QStringLiteral("DIGITADO"));
            press(form.EditNome, Qt::Key_Escape);
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Confirmation);
            EXPECT_EQ(dialogs.calls()[0].buttons, ui::MsgButton::Yes | ui::MsgButton::No | ui::MsgButton::Cancel);
            EXPECT_EQ(form.isVisible(), c.staysOpen);
            if (c.staysOpen) {
                EXPECT_EQ(form.EditNome->text(), QStringLiteral("DIGITADO"));
                EXPECT_EQ(list.nome(), QStringLiteral("DIGITADO"));
                dialogs.answerMessage(ui::MsgButton::No, TF_DetailGrid5::IDS_1());
                press(form.EditNome, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), c.saved);
        EXPECT_EQ(list.nome(), QString::fromLatin1(c.saved));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, DeletingForTheCaller)
{
    struct Case {
        const char *name;
        int id;
        bool pergunta;
        ui::MsgButton retorno;  // given, or the answer to the question
        bool deleted;
        bool fails;
    };
    const Case cases[] = {
        {"without asking, Yes given", 1, false, ui::MsgButton::Yes, true, false},
        {"without asking, No given", 3, false, ui::MsgButton::No, false, false},
        {"without asking, nothing given", 3, false, ui::MsgButton::None, false, false},
        {"asked and answered No", 3, true, ui::MsgButton::No, false, false},
        {"asked and answered Yes", 3, true, ui::MsgButton::Yes, true, false},
        {"a row the server keeps (it has children)", 2, false, ui::MsgButton::Yes, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        if (c.pergunta)
            dialogs.answerMessage(c.retorno, TF_DetailGrid5::IDS_0());
        CallerList list;
        SampleRecord form(&list.source);
        std::vector<bool> hook;
        form.OnCommit = [&](bool exclusao) { hook.push_back(exclusao); };
        const int rows = list.query.recordCount();
        list.go(c.id);
        const ui::MsgButton given = c.pergunta ? ui::MsgButton::No : c.retorno;
        if (c.fails)
            EXPECT_THROW(form.ExcluiRegistro(list.query, c.pergunta, given), db::DatabaseError);
        else
            form.ExcluiRegistro(list.query, c.pergunta, given);
        EXPECT_EQ(dialogs.calls().size(), c.pergunta ? 1u : 0u);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(hook, c.deleted ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(list.query.recordCount(), c.deleted ? rows - 1 : rows);
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_FALSE(database->inTransaction());
        const std::string id = std::to_string(c.id);
        EXPECT_EQ(scalar("SELECT count(*) FROM public.registro_teste WHERE id = " + id), c.deleted ? "0" : "1");
    }
}

TEST_F(FormsDb, ViewingARowGivesTheSavingButtonsTheirOwnStatesBack)
{
    struct Case {
        const char *name;
        bool novoBefore;
    };
    for (const Case &c : {Case{"B_Novo disabled before", false}, Case{"everything enabled before", true}}) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        CallerList list;
        SampleRecord form(&list.source);
        form.B_Novo->setEnabled(c.novoBefore);
        list.go(2);
        whileModal(&form, [&] { form.ConsultaRegistro(list.query); }, [&] {
            EXPECT_FALSE(form.B_Novo->isEnabled());
            EXPECT_FALSE(form.B_Grava->isEnabled());
            EXPECT_FALSE(form.Novo1->isEnabled());
            EXPECT_FALSE(form.Grava1->isEnabled());
            EXPECT_EQ(list.query.state(), db::DataSetState::Browse);
            EXPECT_EQ(form.EditNome->text(), QStringLiteral("ALFA"));
            press(form.EditNome, Qt::Key_Escape);
        });
        EXPECT_EQ(form.B_Novo->isEnabled(), c.novoBefore);
        EXPECT_TRUE(form.B_Grava->isEnabled());
        EXPECT_TRUE(form.Novo1->isEnabled());
        EXPECT_TRUE(form.Grava1->isEnabled());
        EXPECT_EQ(dialogs.calls().size(), 0u);
    }
}

#include "test_detail_grid.moc"
