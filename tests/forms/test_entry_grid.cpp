// The list form: its tool bar and context menu, the languages, the enabling of the buttons
// by the user's permissions and the list's contents, keys, and the printable listing.
#include "FormsSupport.h"

#include "db/DataSource.h"
#include "db/UpdateSql.h"
#include "forms/TF_EntryGrid5.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QLayout>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

using formstest::FormsDb;

// A register as the system builds one: its statement with the marker lines, an edit and its
// grid in the client area, the handlers of the buttons recorded.
class SampleRegister : public TF_EntryGrid5 {
public:
    // The condition is appended to the inner SELECT. The tests pass " WHERE 1 = 0" for an empty
    // list and " WHERE ID = 1" for a single row. The default empty string keeps every row of the
    // table.
    explicit SampleRegister(const QString &condition = QString())
    {
        setObjectName(QStringLiteral("F_RegistroTeste"));
        setWindowTitle(QStringLiteral("Registros de Teste"));
        // The inner SELECT renames ID and NOME to the quoted "Código" and "Nome". The update
        // statements' parameters and the tests' fieldByName calls use those names. The two marker
        // comments follow the closing ") T" of the wrapper.
        MainTable->sql() << QStringLiteral("SELECT * FROM (")
                         << QStringLiteral("  SELECT ID \"Código\", NOME \"Nome\" FROM public.registro_teste") + condition
                         << QStringLiteral(") T") << QStringLiteral("/* Clausula WHERE */")
                         << QStringLiteral("/* Clausula ORDER BY */");
        // The delete matches the row by :"OLD_Código", the key before any change. The insert takes
        // the current values, which the append-and-post test fills in before posting.
        UPD_MainTable->deleteSql() << QStringLiteral("DELETE FROM public.registro_teste WHERE ID = :\"OLD_Código\"");
        UPD_MainTable->insertSql() << QStringLiteral(
            "INSERT INTO public.registro_teste (ID, NOME) VALUES (:\"Código\", :\"Nome\")");
        // Edit1 is added before DBGrid1, so it comes first in the layout and in the focus chain.
        // The Enter test relies on this: Enter in Edit1 must land on DBGrid1.
        auto *layout = new QVBoxLayout(clientArea());
        Edit1 = new QLineEdit(clientArea());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        // Binding the grid to DS_MainTable shows the main table's two columns. The key test steps
        // between these columns.
        DBGrid1->setDataSource(DS_MainTable);
        layout->addWidget(Edit1);
        layout->addWidget(DBGrid1);
        resize(600, 400);
    }

    // Each handler only appends its name to `handled`. A test can then see which button an item or
    // key reached, without any dialog or editing form opening.
    void B_NovoClick() override { handled << QStringLiteral("B_NovoClick"); }
    void B_AlteraClick() override { handled << QStringLiteral("B_AlteraClick"); }
    void B_ExcluiClick() override { handled << QStringLiteral("B_ExcluiClick"); }
    void B_LocalizaClick() override { handled << QStringLiteral("B_LocalizaClick"); }
    void B_FiltroClick() override { handled << QStringLiteral("B_FiltroClick"); }
    void B_PrintClick() override { handled << QStringLiteral("B_PrintClick"); }
    // Unlike the other handlers, exit also calls the base implementation after recording. That is
    // why Alt+F4 in the key test really hides the form.
    void B_SairClick() override
    {
        handled << QStringLiteral("B_SairClick");
        TF_EntryGrid5::B_SairClick();
    }

    QLineEdit *Edit1;
    ui::DBGrid *DBGrid1;
    // Handler names in call order. Tests clear the list before each trigger so a comparison shows
    // exactly one call.
    QStringList handled;
};

// Lets a test switch the active language. On destruction it restores Portuguese, so later tests
// start from it even when a failed assertion ends the test early.
struct LanguageGuard {
    ui::LanguageDispatcher dispatcher;
    ~LanguageGuard() { dispatcher.setActiveLanguage(ui::LanguageDispatcher::Portuguese); }
};

// Shows the form and waits until it is the active window, because the key presses go to the
// focused widget. ASSERT_TRUE in a void helper returns only from the helper, not from the calling
// test.
void showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

} // namespace

// Uses the bare base form. B_Pesquisa_Principal is the only button expected hidden, and its hint
// repeats B_Localiza's.
TEST(EntryGrid, ToolBarButtonsInOrderWithCaptionsAndHints)
{
    TF_EntryGrid5 form;
    struct Case {
        const char *name;
        const char *caption;
        const char *hint;
        bool hidden;
    };
    const Case buttons[] = {
        {"B_Novo", "&Novo", "Cria um novo registro", false},
        {"B_Altera", "&Altera", "Altera o registro corrente", false},
        {"B_Exclui", "&Exclui", "Exclui o registro corrente", false},
        {"B_Localiza", "&Localiza", "Localiza um registro", false},
        {"B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro", true},
        {"B_Filtro", "&Filtro", "Filtra os dados", false},
        {"B_Print", "&Imprime", "Imprime relatório de conferência", false},
        {"B_Sair", "&Sair", "Fechar a janela", false},
    };
    // `last` holds the previous button's layout index, so each button must sit further right.
    // Starting at -1 lets the first button be at index 0.
    QLayout *bar = form.ToolBar1->layout();
    int last = -1;
    for (const Case &c : buttons) {
        SCOPED_TRACE(c.name);
        auto *button = form.findChild<ui::ToolBarButton *>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(button->isHidden(), c.hidden);
        EXPECT_EQ(button->parentWidget(), form.ToolBar1);
        EXPECT_GT(bar->indexOf(button), last);  // in this order, left to right
        last = bar->indexOf(button);
    }
    // The separators: a gap before B_Novo, dividers after B_Exclui and after B_Print.
    const auto at = [&](const char *name) { return bar->indexOf(form.findChild<QWidget *>(QString::fromLatin1(name))); };
    // `at` gives a named widget's layout index. Each check asserts two widgets are adjacent: with
    // B_Exclui at i, Template_Separator2 must be at i+1 and B_Localiza at i+2.
    EXPECT_EQ(at("Template_Separator1") + 1, at("B_Novo"));
    EXPECT_EQ(at("B_Exclui") + 1, at("Template_Separator2"));
    EXPECT_EQ(at("Template_Separator2") + 1, at("B_Localiza"));
    EXPECT_EQ(at("B_Print") + 1, at("Template_Separator3"));
    EXPECT_EQ(at("Template_Separator3") + 1, at("B_Sair"));
    // The panel height of 41 and the default title "EntryGrid5" are fixed values of the base form.
    EXPECT_EQ(form.Template_Panel1->height(), 41);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("EntryGrid5"));
    // findChild searches recursively by default, so these components only need to exist somewhere
    // under the form, whatever their nesting.
    for (const char *name : {"Template_Panel1", "Panel_ToolBar", "Panel_TopToolBar", "Bevel_Panel", "ToolBar1",
                             "MainTable", "DS_MainTable", "UPD_MainTable", "Q_Criterio_Filtro2", "Upd_Criterio"})
        EXPECT_NE(form.findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
}

// Uses SampleRegister so that triggering an item ends in a recording handler rather than the base
// behaviour.
TEST(EntryGrid, ContextMenuItemsClickTheirButtons)
{
    SampleRegister form;
    struct Case {
        const char *item;
        const char *caption;
        QKeySequence shortcut;
        const char *handler;
    };
    const Case items[] = {
        {"Novo1", "&Novo", QKeySequence(Qt::Key_Insert), "B_NovoClick"},
        {"Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return), "B_AlteraClick"},
        {"Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), "B_ExcluiClick"},
        {"Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F), "B_FiltroClick"},
        {"Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), "B_PrintClick"},
        {"Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4), "B_SairClick"},
    };
    for (const Case &c : items) {
        SCOPED_TRACE(c.item);
        auto *item = form.findChild<QAction *>(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(item->shortcut(), c.shortcut);
        // Clearing before each trigger makes the comparison exact: every item must call its own
        // handler and no other.
        form.handled.clear();
        item->trigger();
        EXPECT_EQ(form.handled, QStringList{QString::fromLatin1(c.handler)});
    }
    // In this order, with separators after Exclui1 and after Imprime1.
    QStringList layout;
    // Separators are written as "-" so the comparison checks where they sit among the named items.
    for (QAction *action : form.PopupMenu1->actions())
        layout << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(layout, (QStringList{QStringLiteral("Novo1"), QStringLiteral("Altera1"), QStringLiteral("Exclui1"),
                                   QStringLiteral("-"), QStringLiteral("Filtro1"), QStringLiteral("Imprime1"),
                                   QStringLiteral("-"), QStringLiteral("Sair1")}));
}

// Languages are visited as 2, 3, then 1, so the last pass also checks that Portuguese captions
// come back after a switch.
TEST(EntryGrid, CaptionsAndListingTitleFollowTheLanguage)
{
    LanguageGuard languages;
    TF_EntryGrid5 form;
    struct Case {
        const char *components;  // button and menu item sharing the text
        const char *pt;
        const char *es;
        const char *en;
    };
    const Case texts[] = {
        {"B_Novo Novo1", "&Novo", "&Nuevo", "&New"},
        {"B_Altera Altera1", "&Altera", "&Edita", "&Edit"},
        // Not "&Borra"/"&Delete", "&Find": the register's "&Bloquear"/"&Desbloquear" and
        // "&Filter" have those keys.
        {"B_Exclui Exclui1", "&Exclui", "Bo&rra", "De&lete"},
        {"B_Localiza", "&Localiza", "En&contra", "F&ind"},
        {"B_Filtro Filtro1", "&Filtro", "&Filtro", "&Filter"},
        {"B_Print Imprime1", "&Imprime", "&Imprime", "&Print"},
        {"B_Sair Sair1", "&Sair", "&Salir", "E&xit"},
    };
    // A name resolves to a tool-bar button first and otherwise to a menu action. Each case lists a
    // button and its menu item together, sharing one expected text.
    const auto textOf = [&](const QString &name) {
        if (auto *button = form.findChild<QAbstractButton *>(name))
            return button->text();
        return form.findChild<QAction *>(name)->text();
    };
    struct Language {
        int number;
        // `text` points to a member of Case, so c.*language.text picks that language's column. For
        // example, &Case::es gives "&Nuevo" for B_Novo and Novo1.
        const char *Case::*text;
        const char *listingPrefix;
    };
    // The listing prefix is compared exactly. The Portuguese "Listagem " carries a trailing space,
    // while "Listado" and "Report" do not.
    for (const Language &language : {Language{2, &Case::es, "Listado"}, Language{3, &Case::en, "Report"},
                                     Language{1, &Case::pt, "Listagem "}}) {
        SCOPED_TRACE(language.number);
        languages.dispatcher.setActiveLanguage(language.number);
        for (const Case &c : texts)
            for (const QString &name : QString::fromLatin1(c.components).split(QLatin1Char(' ')))
                EXPECT_EQ(textOf(name), QString::fromUtf8(c.*language.text)) << qPrintable(name);
        // IDS_0 is static, so the listing title prefix follows the active language without needing
        // a form.
        EXPECT_EQ(TF_EntryGrid5::IDS_0(), QString::fromUtf8(language.listingPrefix));
        // Hints stay Portuguese.
        EXPECT_EQ(form.B_Novo->toolTip(), QStringLiteral("Cria um novo registro"));
    }
}

// Replaces the static Listagem preview with a recorder, so no real listing opens and each call's
// arguments can be inspected.
TEST(EntryGrid, PrintListsTheFirstGridSetUnderTheTranslatedTitle)
{
    struct Call {
        TF_EntryGrid5::GridKind kind;
        ui::DBGrid *grid;
        QString title;
    };
    std::vector<Call> calls;
    // std::exchange installs the recorder and returns the previous callable. The scope guard puts
    // it back when the test ends, including after a failed ASSERT.
    const TF_EntryGrid5::ListagemPreview previous = std::exchange(
        TF_EntryGrid5::Listagem(),
        [&](TF_EntryGrid5::GridKind kind, ui::DBGrid &grid, const QString &title) { calls.push_back({kind, &grid, title}); });
    const auto restore = qScopeGuard([&] { TF_EntryGrid5::Listagem() = previous; });

    TF_EntryGrid5 form;
    form.setWindowTitle(QStringLiteral("Propriedades Rurais"));
    // Three distinct grids parented to the form, so each case can tell by address which one was
    // listed.
    ui::DBGrid plain(&form), table(&form), banded(&form);
    using Kind = TF_EntryGrid5::GridKind;
    struct Case {
        const char *name;
        ui::DBGrid *grid, *tableView, *bandedView;
        ui::DBGrid *listed;  // nullptr: nothing happens
        Kind kind;
    };
    // The cases show the precedence: Grid first, then cxGridTV, then cxGridBandTV. With none set,
    // B_PrintClick makes no call. The kind reported matches the grid chosen.
    const Case cases[] = {
        {"no grid set", nullptr, nullptr, nullptr, nullptr, Kind::Plain},
        {"plain grid first", &plain, &table, &banded, &plain, Kind::Plain},
        {"table view before banded", nullptr, &table, &banded, &table, Kind::TableView},
        {"banded view alone", nullptr, nullptr, &banded, &banded, Kind::BandedView},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // All three members are assigned on every pass, nullptr included, so a grid from the
        // previous case cannot carry over.
        form.Grid = c.grid;
        form.cxGridTV = c.tableView;
        form.cxGridBandTV = c.bandedView;
        form.B_PrintClick();
        if (!c.listed) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].grid, c.listed);
        EXPECT_EQ(calls[0].kind, c.kind);
        // The title is the Portuguese prefix followed by the window title: "Listagem " +
        // "Propriedades Rurais".
        EXPECT_EQ(calls[0].title, QStringLiteral("Listagem Propriedades Rurais"));
    }
}

// With a database --------------------------------------------------------------------------

TEST_F(FormsDb, ListButtonsFollowPermissionsAndContents)
{
    // Per case: the three restriction flags, whether B_Print is hidden and its design-time enabled
    // state, then the expected enabled state of Novo, Altera, Exclui and Print.
    struct Case {
        const char *name;
        const char *condition;
        bool noInsert, noUpdate, noDelete;
        bool hidePrint;
        bool printDesignEnabled;
        bool novo, altera, exclui, print;
    };
    // From these rows: Novo follows only noInsert. Altera and Print need rows. Exclui needs rows
    // and no noDelete. noUpdate changes nothing. A hidden print button keeps its design-time state
    // whatever the row count.
    const Case cases[] = {
        {"rows, no restriction", "", false, false, false, false, true, true, true, true, true},
        {"empty list", " WHERE 1 = 0", false, false, false, false, true, true, false, false, false},
        {"rows, no deleting", "", false, false, true, false, true, true, true, false, true},
        {"empty list, no inserting", " WHERE 1 = 0", true, false, false, false, true, false, false, false, false},
        {"rows, neither inserting nor deleting", "", true, false, true, false, true, false, true, false, true},
        {"rows, no updating does not matter to the list", "", false, true, false, false, true, true, true, true, true},
        {"hidden print disabled by design stays so over rows", "", false, false, false, true, false, true, true, true,
         false},
        {"hidden print enabled by design stays so over no rows", " WHERE 1 = 0", false, false, false, true, true, true,
         false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets this case's permissions before the form is built and shown. A fresh form per case
        // keeps state from crossing cases.
        restrict(c.noInsert, c.noUpdate, c.noDelete);
        SampleRegister form(QString::fromLatin1(c.condition));
        // Hiding the button and setting its enabled state before show() models a register that
        // turned printing off or on at design time.
        if (c.hidePrint) {
            form.B_Print->setVisible(false);
            form.B_Print->setEnabled(c.printDesignEnabled);
        }
        form.show();
        // ASSERT stops this case if the list did not open, since every expectation below depends
        // on its contents.
        ASSERT_TRUE(form.MainTable->active());
        EXPECT_EQ(form.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(form.B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(form.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(form.B_Print->isEnabled(), c.print);
        EXPECT_EQ(form.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(form.Altera1->isEnabled(), c.altera);
        EXPECT_EQ(form.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(form.Imprime1->isEnabled(), c.print);
        // Filter and exit stay enabled in every case, with or without rows or permissions.
        EXPECT_TRUE(form.Filtro1->isEnabled());
        EXPECT_TRUE(form.Sair1->isEnabled());
        form.close();
    }
    // `errors` collects messages reported during the run; none are expected across all cases.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A single row (ID = 1), so deleting it empties the list. The buttons must follow the delete and
// the post without the form being shown again.
TEST_F(FormsDb, ListButtonsFollowPostsAndDeletes)
{
    SampleRegister form(QStringLiteral(" WHERE ID = 1"));
    form.show();
    ASSERT_TRUE(form.B_Exclui->isEnabled());

    form.MainTable->deleteRecord();  // the last row goes
    EXPECT_FALSE(form.B_Altera->isEnabled());
    EXPECT_FALSE(form.Exclui1->isEnabled());
    EXPECT_FALSE(form.B_Print->isEnabled());

    form.MainTable->append();
    // Fields are set through the quoted aliases, which are also the insert statement's parameter
    // names.
    form.MainTable->fieldByName(QStringLiteral("Código"))->setValue(50);
    form.MainTable->fieldByName(QStringLiteral("Nome"))->setValue(QStringLiteral("NOVO"));
    form.MainTable->post();
    EXPECT_TRUE(form.B_Altera->isEnabled());
    EXPECT_TRUE(form.Exclui1->isEnabled());
    EXPECT_TRUE(form.B_Print->isEnabled());
}

// Dropping the permission function makes the permission query fail when the form shows. Exactly
// one error is expected, naming the function, and the main table stays closed.
TEST_F(FormsDb, AFailingPermissionQueryLeavesTheListClosed)
{
    testDb->exec("DROP FUNCTION pkg_vorna.get_no_delete()");
    SampleRegister form;
    form.show();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("get_no_delete"))) << errors[0].toStdString();
    EXPECT_FALSE(form.MainTable->active());
}

TEST_F(FormsDb, EnterThatReachesTheListMovesOnAndEscDoesNotClose)
{
    SampleRegister form;
    // The form must be the active window, because the key presses below act on the focused widget.
    showActive(&form);

    // An edit leaves Enter to the form: the next control.
    form.Edit1->setFocus();
    formstest::press(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);

    // The grid leaves it too: the next column, wrapping to the first.
    form.DBGrid1->setCurrentColumn(0);
    // Starting from column 0 of the two-column grid, Enter moves to column 1 and then wraps back
    // to 0. Focus stays on the grid throughout.
    formstest::press(form.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(form.DBGrid1->currentColumn(), 1);
    formstest::press(form.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(form.DBGrid1->currentColumn(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);

    // Esc leaves the list open. Only Alt+F4 closes it, running the recorded exit handler exactly
    // once.
    formstest::press(form.DBGrid1, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    formstest::press(form.DBGrid1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.handled, QStringList{QStringLiteral("B_SairClick")});
}
