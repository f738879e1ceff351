// The older list form: its tool bar and context menu (Portuguese in every language), the
// buttons by the user's restrictions, Enter, re-ordering by title, the exchange with the
// free-text filter dialog and its hidden form, reloading the current row and the listing.
#include "FormsSupport.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/UpdateSql.h"
#include "forms/TF_EntryGrid2.h"
#include "search/TF_FiltroGlobal.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

using formstest::FormsDb;
using vorna::test::ScriptedDialogs;

// The register's statement: no marker lines (as the older registers write theirs), and a
// parameter whose value every filter must keep.
const QString kStatement = QStringLiteral("SELECT id, nome, obs FROM public.registro_teste WHERE id <> :excluido");

// A register as the older screens build one: an edit above its grid, the grid's titles bound
// to the base's re-ordering, the buttons' handlers recorded.
class SampleList : public TF_EntryGrid2 {
public:
    SampleList()
    {
        setWindowTitle(QStringLiteral("Registros"));
        MainTable->sql() << kStatement;
        MainTable->paramByName(QStringLiteral("excluido")).setAsInteger(0);
        UPD_MainTable->modifySql() << QStringLiteral(
            "UPDATE public.registro_teste SET nome = :nome, obs = 'GRAVADO' WHERE id = :OLD_id");
        auto *layout = new QVBoxLayout(clientArea());
        Edit1 = new QLineEdit(clientArea());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_MainTable);
        Edit2 = new QLineEdit(clientArea());
        Edit2->setObjectName(QStringLiteral("Edit2"));
        layout->addWidget(Edit1);
        layout->addWidget(DBGrid1);
        layout->addWidget(Edit2);
        ligaCliqueTitulo(DBGrid1);
    }

    void B_NovoClick() override { handled << QStringLiteral("B_NovoClick"); }
    void B_AlteraClick() override { handled << QStringLiteral("B_AlteraClick"); }
    void B_ExcluiClick() override { handled << QStringLiteral("B_ExcluiClick"); }

    QStringList ids()
    {
        QStringList out;
        for (MainTable->first(); !MainTable->eof(); MainTable->next())
            out << MainTable->fieldByName(QStringLiteral("id"))->asString();
        MainTable->first();
        return out;
    }

    QLineEdit *Edit1;
    ui::DBGrid *DBGrid1;
    QLineEdit *Edit2;
    QStringList handled;
};

void showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

void clickTitle(ui::DBGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Runs `step` on the filter dialog once it is up; the dialog is cancelled afterwards if the
// step leaves it open.
void duringFilter(const std::function<void(TF_FiltroGlobal &)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<TF_FiltroGlobal *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no filter dialog is up";
            return;
        }
        step(*dialog);
        if (dialog->isVisible())
            dialog->B_Cancela->click();
    });
}

// A filter through the dialog, with `criterion` typed and OK pressed.
void filterWith(SampleList &list, const QString &criterion)
{
    duringFilter([criterion](TF_FiltroGlobal &dialog) {
        dialog.MemoWhere->setPlainText(criterion);
        dialog.B_OK->click();
    });
    list.B_Filtro->click();
}

struct LanguageGuard {
    ui::LanguageDispatcher dispatcher;
    ~LanguageGuard() { dispatcher.setActiveLanguage(ui::LanguageDispatcher::Portuguese); }
};

} // namespace

TEST_F(FormsDb, EntryGrid2ToolBarAndMenuArePortugueseInEveryLanguageAndEachItemClicksItsButton)
{
    LanguageGuard languages;
    SampleList form;
    EXPECT_EQ(TF_EntryGrid2().windowTitle(), QStringLiteral("F_EntryGrid2"));

    struct Button {
        const char *name, *caption, *hint, *item;
        QKeySequence shortcut;
    };
    const Button buttons[] = {
        {"B_Novo", "&Novo", "Cria um novo registro", "Novo1", QKeySequence(Qt::Key_Insert)},
        {"B_Altera", "&Altera", "Altera o registro corrente", "Altera1", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"B_Exclui", "&Exclui", "Exclui o registro corrente", "Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"B_Filtro", "&Filtro", "Filtra os dados", "Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"B_Print", "&Imprime", "Imprime relatório de conferência", "Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"B_Sair", "&Sair", "Fechar a tela", "Sair1", QKeySequence(Qt::ALT | Qt::Key_F4)},
    };
    for (int language : {2, 3, 1}) {
        languages.dispatcher.setActiveLanguage(language);
        for (const Button &b : buttons) {
            SCOPED_TRACE(std::string(b.name) + " in language " + std::to_string(language));
            auto *button = form.findChild<ui::ToolBarButton *>(QString::fromLatin1(b.name));
            auto *item = form.findChild<QAction *>(QString::fromLatin1(b.item));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
            EXPECT_EQ(item->text(), QString::fromUtf8(b.caption));
            EXPECT_EQ(item->shortcut(), b.shortcut);
        }
    }
    // The bar in its order, with its dividers; no "&Localiza" on the older list.
    QStringList bar;
    for (int i = 0; i < form.ToolBar1->layout()->count(); ++i)
        if (QWidget *w = form.ToolBar1->layout()->itemAt(i)->widget())
            bar << w->objectName();
    EXPECT_EQ(bar, QStringLiteral("Template_Separator1 B_Novo B_Altera B_Exclui Template_Separator2 B_Filtro B_Print "
                                  "Template_Separator3 B_Sair")
                       .split(QLatin1Char(' ')));
    QStringList menu;
    for (QAction *a : form.PopupMenu1->actions())
        if (!a->isSeparator())
            menu << a->text();
    EXPECT_EQ(menu, QStringLiteral("&Novo,&Altera,&Exclui,&Filtro,&Imprime,&Sair,Permissões").split(QLatin1Char(',')));
    EXPECT_FALSE(form.B_Print->isEnabled());  // until the register enables it
    EXPECT_FALSE(form.Imprime1->isEnabled());

    // Each short cut clicks its button, whose handler the register gave.
    showActive(&form);
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Insert);
    QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(form.Edit1, Qt::Key_Delete, Qt::ControlModifier);
    form.Permissoes1->trigger();  // nothing
    EXPECT_EQ(form.handled, QStringLiteral("B_NovoClick B_AlteraClick B_ExcluiClick").split(QLatin1Char(' ')));
    // Esc does not close a list; Alt+F4 does.
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(form.Edit1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// With a database ----------------------------------------------------------------------

TEST_F(FormsDb, EntryGrid2ButtonsFollowTheRestrictionsReadAtEveryShowing)
{
    struct Case {
        const char *name;
        bool noInsert, noUpdate, noDelete;
        bool novo, exclui;
        const char *altera;
    };
    const Case cases[] = {
        {"no restriction", false, false, false, true, true, "&Altera"},
        {"may not insert", true, false, false, false, true, "&Altera"},
        {"may not change: the list offers viewing", false, true, false, true, true, "&Visualiza"},
        {"may not delete", false, false, true, true, false, "&Altera"},
        {"none of them", true, true, true, false, false, "&Visualiza"},
    };
    SampleList form;  // one form, shown again for each user
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restrict(c.noInsert, c.noUpdate, c.noDelete);
        showActive(&form);
        EXPECT_EQ(form.NO_Insert, c.noInsert);
        EXPECT_EQ(form.NO_Update, c.noUpdate);
        EXPECT_EQ(form.NO_Delete, c.noDelete);
        EXPECT_EQ(form.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(form.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(form.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(form.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(form.B_Altera->text(), QString::fromLatin1(c.altera));
        EXPECT_TRUE(form.B_Altera->isEnabled());
        EXPECT_TRUE(form.MainTable->active());
        EXPECT_EQ(form.MainTableFiltro, form.MainTable);
        EXPECT_EQ(form.GetSQLPrincipal(), form.MainTable->sqlText());
        form.close();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, EntryGrid2EnterMovesToTheNextControlFromAnEditAndFromTheGrid)
{
    SampleList form;
    showActive(&form);
    const struct {
        QWidget *from;
        int key;
        QWidget *to;
    } steps[] = {
        {form.Edit1, Qt::Key_Return, form.DBGrid1},
        {form.DBGrid1, Qt::Key_Return, form.Edit2},  // no column stepping on the older list
        {form.Edit1, Qt::Key_Enter, form.DBGrid1},
        {form.Edit1, Qt::Key_Tab, form.DBGrid1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.from->objectName().toStdString() + " " + std::to_string(s.key));
        s.from->setFocus();
        if (s.from == form.DBGrid1)
            form.DBGrid1->setCurrentColumn(0);
        QTest::keyClick(s.from, Qt::Key(s.key));
        EXPECT_EQ(QApplication::focusWidget(), s.to);
        EXPECT_EQ(form.DBGrid1->currentColumn(), 0);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, EntryGrid2TitleClicksAlternateTheOrderAndTheNextFilterStartsFromThem)
{
    SampleList form;
    showActive(&form);
    using ui::ColumnSort;
    const struct {
        int column;
        const char *ids;
        const char *ordering;  // the last line of the statement
        ColumnSort shown;      // what the clicked title shows
    } clicks[] = {
        {1, "2 1 3", "ORDER BY \"nome\" ASC /* ORDER ASC */", ColumnSort::Ascending},
        {1, "3 1 2", "ORDER BY \"nome\" DESC /* ORDER DESC */", ColumnSort::Descending},
        {1, "2 1 3", "ORDER BY \"nome\" ASC /* ORDER ASC */", ColumnSort::Ascending},
        {0, "1 2 3", "ORDER BY \"id\" ASC /* ORDER ASC */", ColumnSort::Ascending},
        {0, "3 2 1", "ORDER BY \"id\" DESC /* ORDER DESC */", ColumnSort::Descending},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.ordering);
        clickTitle(form.DBGrid1, c.column);
        EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QString::fromLatin1(c.ids));
        // The clicked title shows the order, and only it.
        EXPECT_EQ(form.DBGrid1->columnSort(c.column), c.shown);
        EXPECT_EQ(form.DBGrid1->columnSort(1 - c.column), ColumnSort::None);
        EXPECT_TRUE(form.DBGrid1->horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(form.DBGrid1->horizontalHeader()->sortIndicatorSection(), c.column);
        const QStringList lines = form.MainTable->sql().lines();
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.ordering));
        EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("/* Clausula ORDER BY */"));
        // Wrapped once, on the first click only; the parameter keeps its value.
        EXPECT_EQ(lines.first().toStdString(), (QStringLiteral("SELECT * FROM (") + kStatement).toStdString());
        EXPECT_EQ(form.MainTable->sqlText().count(QStringLiteral("SELECT * FROM (")), 1);
        EXPECT_EQ(form.MainTable->sqlText().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    }
    EXPECT_EQ(form.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"id\""));

    // The next filter shows that column (ascending) on its ordering page.
    QStringList chosen;
    duringFilter([&](TF_FiltroGlobal &dialog) {
        for (int i = 0; i < dialog.ListFieldOrderSelect->count(); ++i)
            chosen << dialog.ListFieldOrderSelect->item(i)->text();
    });
    form.B_Filtro->click();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("id")});
    // A filter orders the list as its dialog said: no title claims the order any more.
    filterWith(form, QStringLiteral("\"id\" > 0"));
    EXPECT_FALSE(form.DBGrid1->horizontalHeader()->isSortIndicatorShown());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST(EntryGrid2, TitleClickReplacesOnlyTheOrderingOfAStatementWithTheMarker)
{
    const QString filtered = QStringLiteral("SELECT * FROM ( base) X where (\"nome\" = 'A')/* Clausula ORDER BY */ "
                                            "order by \"nome\" desc");
    EXPECT_EQ(ordenaAlternando(filtered, QStringLiteral("nome")),
              QStringLiteral("SELECT * FROM ( base) X where (\"nome\" = 'A')\n/* Clausula ORDER BY */\n"
                             "ORDER BY \"nome\" ASC /* ORDER ASC */"));
    EXPECT_EQ(ordenaAlternando(QStringLiteral("SELECT a \"x\"\"y\" FROM t\n"), QStringLiteral("x\"y")),
              QStringLiteral("SELECT * FROM (SELECT a \"x\"\"y\" FROM t\n) X\n/* Clausula ORDER BY */\n"
                             "ORDER BY \"x\"\"y\" ASC /* ORDER ASC */"));
    // Markers inside a subquery stay with it: the ordering is what follows the last one, and
    // only its direction counts.
    const QString nested = QStringLiteral("SELECT * FROM (SELECT id, nome FROM t\n/* Clausula ORDER BY */\n"
                                          "ORDER BY \"nome\" ASC /* ORDER ASC */ LIMIT 2) S\n"
                                          "/* Clausula ORDER BY */\nORDER BY \"id\" ASC /* ORDER ASC */");
    EXPECT_EQ(ordenaAlternando(nested, QStringLiteral("nome")),
              QStringLiteral("SELECT * FROM (SELECT id, nome FROM t\n/* Clausula ORDER BY */\n"
                             "ORDER BY \"nome\" ASC /* ORDER ASC */ LIMIT 2) S\n"
                             "/* Clausula ORDER BY */\nORDER BY \"nome\" ASC /* ORDER ASC */"));
    EXPECT_TRUE(ordenaAlternando(nested, QStringLiteral("id")).endsWith(
        QStringLiteral(") S\n/* Clausula ORDER BY */\nORDER BY \"id\" DESC /* ORDER DESC */")));
}

// A title click or a filter whose statement the server refuses on opening (the filter's proof
// reads no row) leaves the list as it was, not closed.
TEST_F(FormsDb, EntryGrid2AStatementThatDoesNotOpenLeavesTheListAsItWas)
{
    SampleList form;
    form.MainTable->setSql(QStringLiteral("SELECT id, nome, '{}'::json AS js FROM public.registro_teste "
                                          "WHERE id <> :excluido"));
    showActive(&form);
    const QString before = form.MainTable->sqlText();
    ASSERT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2 3"));

    const struct {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"a title without an ordering", [&] { clickTitle(form.DBGrid1, 2); }},
        {"a criterion that fails on a row", [&] { filterWith(form, QStringLiteral("100 / (\"id\" - 2) > 0")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        c.act();
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(form.MainTable->active());
        EXPECT_EQ(form.MainTable->sqlText(), before);
        EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2 3"));
        EXPECT_EQ(form.MainTable->paramByName(QStringLiteral("excluido")).asInteger(), 0);
    }
    EXPECT_TRUE(form.ULTIMO_ORDER_BY_Filtro.isEmpty());
}

TEST_F(FormsDb, EntryGrid2FilterThroughTheDialogRemembersWhatWasAccepted)
{
    SampleList form;
    form.MainTable->paramByName(QStringLiteral("excluido")).setAsInteger(3);
    showActive(&form);
    ASSERT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2"));
    const QString initial = form.GetSQLPrincipal();

    filterWith(form, QStringLiteral("\"nome\" <> 'ALFA'"));
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1"));  // 3 stays out: the parameter kept
    EXPECT_EQ(form.GetCriterioFiltro(), QStringLiteral("\"nome\" <> 'ALFA'"));
    EXPECT_EQ(form.GetSQLPrincipal(), initial);
    const QString filtered = form.MainTable->sqlText();

    // Cancelled: the list, its criterion and its ordering as they were; the dialog showed the
    // last criterion.
    QString shown;
    duringFilter([&](TF_FiltroGlobal &dialog) {
        shown = dialog.MemoWhere->toPlainText();
        dialog.MemoWhere->setPlainText(QStringLiteral("\"nome\" = 'NADA'"));
        dialog.B_Cancela->click();
    });
    form.B_Filtro->click();
    EXPECT_EQ(shown, QStringLiteral("\"nome\" <> 'ALFA'"));
    EXPECT_EQ(form.MainTable->sqlText(), filtered);
    EXPECT_EQ(form.GetCriterioFiltro(), QStringLiteral("\"nome\" <> 'ALFA'"));

    // A statement that differs only by case counts as the same: nothing is taken over.
    filterWith(form, QStringLiteral("\"nome\" <> 'ALFA'"));  // same statement, accepted again
    filterWith(form, QStringLiteral("\"nome\" <> 'ALFA' AND 1 = 1"));
    const QString withAnd = form.MainTable->sqlText();
    filterWith(form, QStringLiteral("\"nome\" <> 'ALFA' and 1 = 1"));
    EXPECT_EQ(form.GetCriterioFiltro(), QStringLiteral("\"nome\" <> 'ALFA' AND 1 = 1"));
    EXPECT_EQ(form.MainTable->sqlText(), withAnd);

    // Shown again with the filter on, the list still filters from its own statement: clearing
    // the criterion brings every row back.
    form.close();
    showActive(&form);
    EXPECT_EQ(form.GetSQLPrincipal(), initial);
    filterWith(form, QString());
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// While a filter narrows the list, "&Filtro" is pressed and the status line names the
// criterion; cancelling the dialog keeps it, an empty criterion takes it off.
TEST_F(FormsDb, EntryGrid2ShowsAnActiveFilterUntilItIsTakenOff)
{
    SampleList form;
    showActive(&form);
    const auto shown = [&] {
        EXPECT_EQ(form.B_Filtro->isChecked(), form.StatusBar1->isVisible());
        return form.StatusBar1->isVisible() ? form.StatusBar1->currentMessage() : QString();
    };
    EXPECT_EQ(shown(), QString());
    const QString narrowed = QStringLiteral("Filtro ativo: \"nome\" <> 'ALFA'");
    const struct Step {
        const char *name;
        std::function<void()> action;
        QString expected;
    } steps[] = {
        {"a criterion", [&] { filterWith(form, QStringLiteral("\"nome\"\n<> 'ALFA'")); }, narrowed},
        {"cancelled", [&] {
             duringFilter([](TF_FiltroGlobal &dialog) { dialog.B_Cancela->click(); });
             form.B_Filtro->click();
         }, narrowed},
        {"a title click keeps the filter", [&] { clickTitle(form.DBGrid1, 0); }, narrowed},
        {"shown again", [&] {
             form.close();
             showActive(&form);
         }, narrowed},
        {"an extra condition alone", [&] {
             filterWith(form, QString());
             form.AplicaFiltro(QStringLiteral("\"id\" > 1"));
         }, QStringLiteral("Filtro ativo")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(shown(), step.expected);
    }
    // Without criterion nor extra condition the list is whole again.
    form.AplicaFiltro(QString());
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2 3"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, EntryGrid2AplicaFiltroAddsAnExtraConditionWithoutTheDialog)
{
    ScriptedDialogs dialogs;
    SampleList form;
    showActive(&form);
    filterWith(form, QStringLiteral("\"id\" < 3"));
    ASSERT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1 2"));

    form.AplicaFiltro(QStringLiteral("\"nome\" = 'BETA'"));
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1"));
    EXPECT_EQ(form.ULTIMA_CONDICAO_EXTRA, QStringLiteral("\"nome\" = 'BETA'"));
    EXPECT_EQ(form.GetCriterioFiltro(), QStringLiteral("\"id\" < 3"));
    // The dialog's next filter keeps the extra condition.
    filterWith(form, QStringLiteral("\"id\" > 0"));
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1"));

    // A condition the server refuses: the filter's message, the list as it was, nothing for
    // the error form.
    const QString before = form.MainTable->sqlText();
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no filtro!"));
    ui::guarded([&] { form.AplicaFiltro(QStringLiteral("\"naoexiste\" = 1")); });
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(form.MainTable->sqlText(), before);
    EXPECT_EQ(form.ULTIMA_CONDICAO_EXTRA, QStringLiteral("\"nome\" = 'BETA'"));
    EXPECT_EQ(form.ids().join(QLatin1Char(' ')), QStringLiteral("1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, EntryGrid2AtualizaValueFieldsLoadsTheRowWithoutWritingIt)
{
    SampleList form;
    showActive(&form);
    const QStringList modify = form.UPD_MainTable->modifySql().lines();
    ASSERT_TRUE(form.MainTable->locate(QStringLiteral("id"), 3));
    testDb->exec("UPDATE public.registro_teste SET nome = 'GAMA NOVA', obs = 'de fora' WHERE id = 3");

    form.AtualizaValueFields(QStringLiteral("id"));
    EXPECT_EQ(form.MainTable->fieldByName(QStringLiteral("nome"))->asString(), QStringLiteral("GAMA NOVA"));
    EXPECT_EQ(form.MainTable->fieldByName(QStringLiteral("obs"))->asString(), QStringLiteral("de fora"));
    EXPECT_EQ(form.MainTable->state(), db::DataSetState::Browse);
    EXPECT_FALSE(form.MainTable->updatesPending());
    EXPECT_EQ(form.UPD_MainTable->modifySql().lines(), modify);
    // The register's own modify statement (which marks obs) did not run.
    EXPECT_EQ(scalar("SELECT obs FROM public.registro_teste WHERE id = 3"), "de fora");
    EXPECT_FALSE(database->inTransaction());

    // A key gone from the database leaves the row as it was.
    testDb->exec("DELETE FROM public.registro_teste WHERE id = 3");
    form.AtualizaValueFields(QStringLiteral("id"));
    EXPECT_EQ(form.MainTable->fieldByName(QStringLiteral("nome"))->asString(), QStringLiteral("GAMA NOVA"));
    EXPECT_EQ(form.UPD_MainTable->modifySql().lines(), modify);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A key named in upper case as the list names it (the postal-code list's "CEP"), and the
// other rows' changes still waiting to be saved, which a reload must not pass off as saved.
TEST_F(FormsDb, EntryGrid2AtualizaValueFieldsFindsAQuotedKeyAndLeavesOtherChangesPending)
{
    SampleList form;
    form.MainTable->setSql(QStringLiteral("SELECT id \"ID\", nome \"NOME\", obs \"OBS\" FROM public.registro_teste "
                                          "WHERE id <> :excluido"));
    form.UPD_MainTable->modifySql() = QStringList{
        QStringLiteral("UPDATE public.registro_teste SET nome = :NOME WHERE id = :OLD_ID")};
    showActive(&form);
    ASSERT_TRUE(form.MainTable->locate(QStringLiteral("ID"), 3));
    testDb->exec("UPDATE public.registro_teste SET nome = 'GAMA NOVA' WHERE id = 3");
    form.AtualizaValueFields(QStringLiteral("ID"));
    EXPECT_EQ(form.MainTable->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("GAMA NOVA"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // Another row changed and not saved: the reload is refused and the change stays pending.
    ASSERT_TRUE(form.MainTable->locate(QStringLiteral("ID"), 1));
    form.MainTable->edit();
    form.MainTable->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("BETA EDITADA"));
    form.MainTable->post();
    ASSERT_TRUE(form.MainTable->locate(QStringLiteral("ID"), 3));
    EXPECT_THROW(form.AtualizaValueFields(QStringLiteral("ID")), db::DatabaseError);
    EXPECT_TRUE(form.MainTable->updatesPending());
    form.MainTable->applyUpdates();
    form.MainTable->commitUpdates();
    EXPECT_EQ(scalar("SELECT nome FROM public.registro_teste WHERE id = 1"), "BETA EDITADA");
}

TEST_F(FormsDb, EntryGrid2PrintListsThePlainGridOnTheOlderListingAndViewsOnTheNewer)
{
    QStringList listed;
    const auto previous = std::exchange(forms::ListFormBase::Listagem(),
                                        [&](forms::ListFormBase::GridKind kind, ui::DBGrid &grid, const QString &title) {
                                            listed << QStringLiteral("newer %1 %2 %3")
                                                          .arg(int(kind))
                                                          .arg(grid.objectName(), title);
                                        });
    const auto previousSimple = std::exchange(forms::ListFormBase::ListagemSimples(),
                                              [&](ui::DBGrid &grid, const QString &title) {
                                                  listed << QStringLiteral("older %1 %2").arg(grid.objectName(), title);
                                              });
    const auto restore = qScopeGuard([&] {
        forms::ListFormBase::Listagem() = previous;
        forms::ListFormBase::ListagemSimples() = previousSimple;
    });
    const struct {
        const char *name;
        bool grid, tableView;
        const char *expected;
    } cases[] = {
        {"no grid: nothing", false, false, ""},
        {"a plain grid", true, true, "older DBGrid1 Listagem Registros"},
        {"a table view", false, true, "newer 1 DBGrid1 Listagem Registros"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        listed.clear();
        SampleList form;
        form.Grid = c.grid ? form.DBGrid1 : nullptr;
        form.cxGridTV = c.tableView ? form.DBGrid1 : nullptr;
        form.B_Print->setEnabled(true);  // as a register that prints does
        showActive(&form);
        EXPECT_TRUE(form.Imprime1->isEnabled());
        QTest::keyClick(form.Edit1, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(listed.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
