// The distance tab: its grid, the rules before a distance is written, the first distance of
// a new property, the company name and the totals, the keys, the company search and deleting.
#include "DistancesFixture.h"

#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using distancestest::DistancesTab;

namespace {

// Types as the clerk does: each key to the control that has the focus (the first key on a
// cell opens its editor, which takes the next ones).
void digita(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Runs `step` once the modal dialog is shown and active; a dialog left open is rejected.
void whenShown(QDialog *dialog, const std::function<void()> &step)
{
    QTimer::singleShot(0, dialog, [dialog, step] {
        QApplication::setActiveWindow(dialog);
        step();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST_F(DistancesTab, GridColumnsButtonsAndMenu)
{
    struct Column {
        const char *field;
        const char *title;
        bool readOnly;
    };
    const Column columns[] = {
        {"codigo_empresa", "Código Empresa", false},     {"razao_social", "Razão Social", true},
        {"distancia_asfalto", "Distância Asfalto", false}, {"distancia_terra", "Distância Terra", false},
        {"distancia_total", "Distância Total", true},
    };
    ui::DBGrid *grid = tab->DBGrid2;
    ASSERT_EQ(grid->columnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ui::GridColumn &c = grid->column(i);
        EXPECT_EQ(c.fieldName.toLower(), QString::fromLatin1(columns[i].field));
        EXPECT_EQ(c.title, QString::fromUtf8(columns[i].title));
        EXPECT_EQ(c.titleAlignment, Qt::AlignCenter);
        EXPECT_EQ(c.readOnly, columns[i].readOnly);
        EXPECT_EQ(c.color, columns[i].readOnly ? QColor(QStringLiteral("#FFFF80")) : QColor());
    }
    EXPECT_FALSE(grid->readOnly());
    EXPECT_EQ(tab->SpeedButton5->toolTip(), QStringLiteral("Inclui a Distancia da Propriedade"));
    EXPECT_EQ(tab->SpeedButton7->toolTip(), QStringLiteral("Exclui a Distancia da Propriedade"));
    EXPECT_EQ(tab->Adiciona->text(), QStringLiteral("&Adiciona"));
    EXPECT_EQ(tab->Adiciona->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(tab->Exclui->text(), QStringLiteral("&Exclui"));
    EXPECT_EQ(tab->Exclui->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(tab->PopupMenu3->actions(), (QList<QAction *>{tab->Adiciona, tab->Exclui}));
}

TEST_F(DistancesTab, ListsThePropertysDistancesWithCompanyAndTotalAndSortsByTitle)
{
    addDistance(2, "10", "2.5");
    addDistance(99, "1", "1");
    addDistance(1, "30", "0");
    tab->abreDistancias();
    QStringList rows;
    for (distances->first(); !distances->eof(); distances->next())
        rows << QStringLiteral("%1|%2|%3").arg(field("CODIGO_EMPRESA")->asString(), field("RAZAO_SOCIAL")->asString(),
                                               field("DISTANCIA_TOTAL")->asString());
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|FRIGORÍFICO BOI PANTANEIRO LTDA|30"),
                                 QStringLiteral("2|FRIGORÍFICO VALE DO ARAGUAIA S/A|12,5"), QStringLiteral("99||2")}));
    EXPECT_FALSE(tab->semDistancias());

    // The title sort re-reads the distances in the column's order.
    Q_EMIT tab->DBGrid2->titleClicked(tab->DBGrid2->column(4));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    QStringList order;
    for (distances->first(); !distances->eof(); distances->next())
        order << field("CODIGO_EMPRESA")->asString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("99"), QStringLiteral("2"), QStringLiteral("1")}));

    testDb->exec("DELETE FROM vorna_pec.propriedade_rural_distancia");
    EXPECT_TRUE(tab->semDistancias());
}

TEST_F(DistancesTab, TheDistancesDecideWhetherARowIsWritten)
{
    struct Case {
        const char *name;
        QVariant asfalto, terra;
        bool refused;
        const char *stored;
    };
    const Case cases[] = {
        {"both", 10.0, 2.5, false, "1:10.00:2.50"},
        {"asphalt only", 10.0, QVariant(), true, ""},
        {"dirt road only", QVariant(), 4.0, true, ""},
        {"none: gone without a word", QVariant(), QVariant(), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testDb->exec("DELETE FROM vorna_pec.propriedade_rural_distancia");
        tab->abreDistancias();
        tab->SpeedButton5->click();
        ASSERT_EQ(distances->state(), db::DataSetState::Insert);
        setField("CODIGO_EMPRESA", 1);
        setField("DISTANCIA_ASFALTO", c.asfalto);
        setField("DISTANCIA_TERRA", c.terra);
        if (c.refused)
            dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Informe a distância corretamente! "));
        ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
        EXPECT_EQ(testDb->scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = "
                                 + key(propertyId)),
                  c.stored[0] ? "1" : "0");
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(distances->state(), c.refused ? db::DataSetState::Insert : db::DataSetState::Browse);
        EXPECT_EQ(distances->isEmpty(), !c.refused && !c.stored[0]);
        EXPECT_FALSE(distances->updatesPending());
        EXPECT_EQ(properties->state(), db::DataSetState::Browse) << "a saved property is not saved again";
        if (c.refused)
            distances->cancel();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Error);
}

TEST_F(DistancesTab, TheFirstDistanceOfANewPropertySavesThePropertyFirst)
{
    properties->insert();
    const double newId = properties->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asFloat();
    tab->abreDistancias();
    EXPECT_TRUE(distances->isEmpty());

    // The property's validation refuses it: both rows stay in edit, nothing is written.
    tab->SpeedButton5->click();
    EXPECT_EQ(field("ID_PROPRIEDADE_RURAL")->asFloat(), newId);
    setField("CODIGO_EMPRESA", 3);
    setField("DISTANCIA_ASFALTO", 12);
    setField("DISTANCIA_TERRA", 8);
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Informe o nome da propriedade!"));
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_EQ(properties->state(), db::DataSetState::Insert);
    EXPECT_EQ(distances->state(), db::DataSetState::Insert);
    EXPECT_EQ(testDb->scalar("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = " + key(newId)),
              "0");

    properties->fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("FAZENDA NOVA"));
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testDb->scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = " + key(newId)),
              "FAZENDA NOVA");
    EXPECT_EQ(stored(newId), "3:12.00:8.00");
    EXPECT_EQ(distances->state(), db::DataSetState::Browse);
    EXPECT_FALSE(tab->semDistancias());
}

TEST_F(DistancesTab, LeavingACellFillsTheCompanyNameAndTheTotal)
{
    tab->abreDistancias();
    tab->SpeedButton5->click();
    struct Step {
        const char *field;
        QVariant value;
        int column;
        const char *razaoSocial;
        const char *total;
    };
    const Step steps[] = {
        {"CODIGO_EMPRESA", 2, 0, "FRIGORÍFICO VALE DO ARAGUAIA S/A", ""},
        {"DISTANCIA_ASFALTO", 10.0, 2, "FRIGORÍFICO VALE DO ARAGUAIA S/A", "10"},
        {"DISTANCIA_TERRA", 2.5, 3, "FRIGORÍFICO VALE DO ARAGUAIA S/A", "12,5"},
        {"DISTANCIA_ASFALTO", QVariant(), 2, "FRIGORÍFICO VALE DO ARAGUAIA S/A", "2,5"},
        {"CODIGO_EMPRESA", 99, 0, "", "2,5"},
        {"CODIGO_EMPRESA", QVariant(), 0, "", "2,5"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.field);
        setField(s.field, s.value);
        tab->DBGrid2ColExit(s.column);
        EXPECT_EQ(field("RAZAO_SOCIAL")->asString(), QString::fromUtf8(s.razaoSocial));
        EXPECT_EQ(field("DISTANCIA_TOTAL")->asString(), QString::fromLatin1(s.total));
    }
    EXPECT_TRUE(field("RAZAO_SOCIAL")->readOnly());
    EXPECT_TRUE(field("DISTANCIA_TOTAL")->readOnly());

    // Without a company but with both distances the row is written, its company name empty.
    setField("DISTANCIA_ASFALTO", 1.0);
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(distances->state(), db::DataSetState::Browse);
    EXPECT_EQ(stored(), "-:1.00:2.50");
    tab->abreDistancias();
    EXPECT_TRUE(field("CODIGO_EMPRESA")->isNull());
    EXPECT_EQ(field("RAZAO_SOCIAL")->asString(), QString());
    EXPECT_EQ(field("DISTANCIA_TOTAL")->asFloat(), 3.5);
}

TEST_F(DistancesTab, TypingInTheGrid)
{
    tab->abreDistancias();
    showForm();
    // Entering an empty grid starts a row in the first column.
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(distances->state(), db::DataSetState::Insert);
    EXPECT_EQ(tab->DBGrid2->currentColumn(), 0);

    QTest::keyClicks(tab->DBGrid2, QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(field("RAZAO_SOCIAL")->asString(), QStringLiteral("FRIGORÍFICO CERRADO GOIANO LTDA"));
    tab->DBGrid2->setCurrentColumn(2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(field("DISTANCIA_TOTAL")->asFloat(), 7);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(field("DISTANCIA_TOTAL")->asFloat(), 11);
    tab->postaDistanciaEmEdicao();
    EXPECT_EQ(stored(), "3:7.00:4.00");

    // Insert adds a row from the grid, not a property from the form.
    QTest::keyClick(tab->DBGrid2, Qt::Key_Insert);
    EXPECT_EQ(distances->state(), db::DataSetState::Insert);
    EXPECT_EQ(properties->state(), db::DataSetState::Browse);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    recordForm->hide();
}

// "+" with a row in edit (entering the grid puts one there) finishes that row and starts
// another, so that a second company's distance can be added; an untouched new row is the row
// to add, and a refused one stays as typed.
TEST_F(DistancesTab, AddFinishesTheRowInEditAndStartsAnother)
{
    // Another control of the form, for the focus to come into the grid from.
    auto *outro = new QLineEdit(recordForm->clientArea());
    recordForm->clientArea()->layout()->addWidget(outro);
    showForm();
    struct Case {
        const char *name;
        std::function<void()> start;
        bool refused;
        int rows;           // rows in the grid afterwards
        const char *stored;
    };
    const Case cases[] = {
        {"entered the grid",
         [&] {
             outro->setFocus(Qt::TabFocusReason);
             tab->DBGrid2->setFocus(Qt::TabFocusReason);
             ASSERT_EQ(distances->state(), db::DataSetState::Edit);
         },
         false, 2, "1:5.00:5.00"},
        {"changed a row",
         [&] {
             distances->edit();
             setField("DISTANCIA_TERRA", 7.0);
         },
         false, 2, "1:5.00:7.00"},
        {"typed a new row",
         [&] {
             tab->SpeedButton5->click();
             setField("CODIGO_EMPRESA", 2);
             setField("DISTANCIA_ASFALTO", 3.0);
             setField("DISTANCIA_TERRA", 4.0);
         },
         false, 3, "1:5.00:5.00 2:3.00:4.00"},
        {"typing in a cell",
         [&] {
             tab->SpeedButton5->click();
             setField("CODIGO_EMPRESA", 2);
             setField("DISTANCIA_ASFALTO", 3.0);
             tab->DBGrid2->setCurrentColumn(3);
             QTest::keyClicks(tab->DBGrid2, QStringLiteral("4"));
         },
         false, 3, "1:5.00:5.00 2:3.00:4.00"},
        {"new row untouched", [&] { tab->SpeedButton5->click(); }, false, 2, "1:5.00:5.00"},
        {"new row refused",
         [&] {
             tab->SpeedButton5->click();
             setField("CODIGO_EMPRESA", 2);
             setField("DISTANCIA_ASFALTO", 3.0);
         },
         true, 2, "1:5.00:5.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (distances->isEditing())
            distances->cancel();
        testDb->exec("DELETE FROM vorna_pec.propriedade_rural_distancia");
        addDistance(1, "5", "5");
        tab->abreDistancias();
        c.start();
        if (c.refused)
            dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Informe a distância corretamente! "));
        tab->SpeedButton5->click();
        EXPECT_EQ(distances->state(), db::DataSetState::Insert);
        EXPECT_EQ(distances->fetchedCount(), c.rows);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(field("CODIGO_EMPRESA")->isNull(), !c.refused) << "the new row is empty";
        EXPECT_FALSE(distances->updatesPending());
        if (QLatin1String(c.name) == QLatin1String("typing in a cell")) {
            const QVariant total = distances->lookup(QStringLiteral("CODIGO_EMPRESA"), 2, QStringLiteral("DISTANCIA_TOTAL"));
            EXPECT_EQ(total.toDouble(), 7) << "the total follows the row as it was written";
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // The second company's distance is written beside the first.
    distances->cancel();
    tab->SpeedButton5->click();
    setField("CODIGO_EMPRESA", 3);
    setField("DISTANCIA_ASFALTO", 8.0);
    setField("DISTANCIA_TERRA", 1.0);
    tab->postaDistanciaEmEdicao();
    EXPECT_EQ(stored(), "1:5.00:5.00 3:8.00:1.00");
    recordForm->hide();
}

// The clerk's keys over a new row: Enter goes from cell to cell of those that can be typed
// in (past the company's name and the total), and the total follows each distance however
// its cell is left.
TEST_F(DistancesTab, EnterWalksTheCellsToTypeInAndTheTotalFollows)
{
    addDistance(2, "6", "1");
    tab->abreDistancias();
    showForm();
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab->DBGrid2, Qt::Key_Insert);
    ASSERT_EQ(distances->state(), db::DataSetState::Insert);
    ASSERT_EQ(tab->DBGrid2->currentColumn(), 0);
    struct Step {
        const char *typed;
        int column;  // after Enter
        const char *total;
    };
    const Step steps[] = {{"1", 2, ""}, {"15", 3, "15"}, {"8", 0, "23"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        digita(QString::fromLatin1(step.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(tab->DBGrid2->currentColumn(), step.column);
        EXPECT_EQ(field("DISTANCIA_TOTAL")->asString(), QString::fromLatin1(step.total));
    }
    EXPECT_EQ(field("RAZAO_SOCIAL")->asString(), QStringLiteral("FRIGORÍFICO BOI PANTANEIRO LTDA"));
    tab->postaDistanciaEmEdicao();
    EXPECT_EQ(stored(), "1:15.00:8.00 2:6.00:1.00");

    // A distance changed and its cell left with an arrow to another row: the row is written
    // with its total.
    ASSERT_TRUE(distances->locate(QStringLiteral("CODIGO_EMPRESA"), 1));
    tab->DBGrid2->setCurrentColumn(3);
    tab->DBGrid2->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9"));
    const int row = distances->currentRow();
    QTest::keyClick(editor, row == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_NE(distances->currentRow(), row);
    EXPECT_EQ(distances->lookup(QStringLiteral("CODIGO_EMPRESA"), 1, QStringLiteral("DISTANCIA_TOTAL")).toDouble(), 24);
    EXPECT_EQ(stored(), "1:15.00:9.00 2:6.00:1.00");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    recordForm->hide();
}

// A text its column refuses is said once, naming the column, and stays in its cell as typed
// with the focus, whichever way the clerk tries to leave; a post meanwhile says it again and
// stops; Esc gives the cell back its value.
TEST_F(DistancesTab, ARefusedDistanceStaysAsTypedWithTheFocus)
{
    tab->abreDistancias();
    showForm();
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    setField("CODIGO_EMPRESA", 1);
    for (const auto &[column, title] : {std::pair{2, "Distância Asfalto"}, std::pair{3, "Distância Terra"}}) {
        SCOPED_TRACE(title);
        errors.clear();
        tab->DBGrid2->setCurrentColumn(column);
        // The first key opens the cell's editor; the others go to it.
        digita(QStringLiteral("12a"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        const std::function<void()> leaving[] = {
            [&] { QTest::keyClick(editor, Qt::Key_Return); },
            [&] { QTest::keyClick(editor, Qt::Key_Tab); },
            [&] { QTest::keyClick(editor, Qt::Key_Backtab); },
            [&] { QTest::keyClick(editor, Qt::Key_Down); },
            [&] { QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier); },
            [&] { tab->DBGrid2->setCurrentColumn(0); },
        };
        for (const auto &leave : leaving) {
            leave();
            EXPECT_EQ(QApplication::focusWidget(), editor);
            EXPECT_EQ(editor->text(), QStringLiteral("12a"));
            EXPECT_EQ(tab->DBGrid2->currentColumn(), column);
        }
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().toStdString(),
                  "'12a' não é um valor numérico válido para o campo '" + std::string(title) + "'.");

        // Saving the row says it again and writes nothing.
        ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
        EXPECT_EQ(errors.size(), 2);
        EXPECT_EQ(distances->state(), db::DataSetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(stored(), "");

        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(recordForm->isVisible());
        EXPECT_TRUE(tab->DBGrid2->hasFocus());
        EXPECT_TRUE(distances->fieldByName(QString::fromLatin1(column == 2 ? "DISTANCIA_ASFALTO" : "DISTANCIA_TERRA"))
                        ->isNull());
    }
    // Corrected, the row is written.
    tab->DBGrid2->setCurrentColumn(2);
    digita(QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    digita(QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    tab->postaDistanciaEmEdicao();
    EXPECT_EQ(stored(), "1:12.00:3.00");
    recordForm->hide();
}

// Tab moves between the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
TEST_F(DistancesTab, CtrlTabLeavesTheGrid)
{
    auto *antes = new QLineEdit(recordForm->clientArea());
    auto *depois = new QLineEdit(recordForm->clientArea());
    QWidget::setTabOrder(antes, tab->DBGrid2);
    QWidget::setTabOrder(tab->DBGrid2, depois);
    addDistance(1, "5", "5");
    tab->abreDistancias();
    showForm();
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab->DBGrid2, Qt::Key_Tab);
    EXPECT_TRUE(tab->DBGrid2->hasFocus());
    QTest::keyClick(tab->DBGrid2, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(tab->DBGrid2->isAncestorOf(QApplication::focusWidget()) || tab->DBGrid2->hasFocus());

    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab->DBGrid2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), antes);

    // From a cell being typed in: its text is written on the way out.
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    tab->DBGrid2->setCurrentColumn(3);
    QTest::keyClick(tab->DBGrid2, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(tab->DBGrid2->isAncestorOf(QApplication::focusWidget()) || tab->DBGrid2->hasFocus());
    EXPECT_EQ(field("DISTANCIA_TERRA")->asFloat(), 7);
    EXPECT_EQ(field("DISTANCIA_TOTAL")->asFloat(), 12);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    recordForm->hide();
}

TEST_F(DistancesTab, F3SearchesTheCompany)
{
    tab->abreDistancias();
    showForm();
    tab->DBGrid2->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(tab->DBGrid2->currentColumn(), 0);
    QString statement;
    whenShown(F_PesquisaGlobal5, [&] {
        statement = F_PesquisaGlobal5->Query->sqlText();
        ASSERT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("Código"), 2));
        F_PesquisaGlobal5->B_OK->click();
    });
    QTest::keyClick(tab->DBGrid2, Qt::Key_F3);
    EXPECT_TRUE(statement.contains(QStringLiteral(
        "SELECT codigo_empresa \"Código\",       razao_social \"Razão Social\"  FROM vorna_fis.empresa ")))
        << statement.toStdString();
    EXPECT_EQ(field("CODIGO_EMPRESA")->asInteger(), 2);

    // From the cell being typed in: the company found replaces what was typed. (The
    // offscreen platform does not give the window back after a dialog.)
    QApplication::setActiveWindow(recordForm.get());
    tab->DBGrid2->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(tab->DBGrid2, QStringLiteral("1"));
    whenShown(F_PesquisaGlobal5, [&] {
        ASSERT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("Código"), 3));
        F_PesquisaGlobal5->B_OK->click();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QApplication::setActiveWindow(recordForm.get());
    ASSERT_TRUE(tab->DBGrid2->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(field("CODIGO_EMPRESA")->asInteger(), 3);
    EXPECT_EQ(field("RAZAO_SOCIAL")->asString(), QStringLiteral("FRIGORÍFICO CERRADO GOIANO LTDA"));

    // Cancelled: nothing changes.
    QApplication::setActiveWindow(recordForm.get());
    tab->DBGrid2->setFocus(Qt::OtherFocusReason);
    tab->DBGrid2->setCurrentColumn(0);
    whenShown(F_PesquisaGlobal5, [&] { F_PesquisaGlobal5->B_Cancela->click(); });
    QTest::keyClick(tab->DBGrid2, Qt::Key_F3);
    EXPECT_EQ(field("CODIGO_EMPRESA")->asInteger(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    distances->cancel();
    recordForm->hide();
}

TEST_F(DistancesTab, ARowTheDatabaseRefusesComesBackInEditAsTyped)
{
    addDistance(1, "5", "5");
    tab->abreDistancias();
    tab->SpeedButton5->click();
    setField("CODIGO_EMPRESA", 1);
    setField("DISTANCIA_ASFALTO", 8.0);
    setField("DISTANCIA_TERRA", 1.0);
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(distances->state(), db::DataSetState::Insert);
    EXPECT_EQ(field("DISTANCIA_ASFALTO")->asFloat(), 8);
    EXPECT_FALSE(distances->updatesPending());
    EXPECT_EQ(stored(), "1:5.00:5.00");

    setField("CODIGO_EMPRESA", 2);
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(), "1:5.00:5.00 2:8.00:1.00");

    // A changed row the same way.
    ASSERT_TRUE(distances->locate(QStringLiteral("CODIGO_EMPRESA"), 2));
    const qint64 key = field("ID_PROPRIEDADE_RURAL_DISTANCIA")->asInteger();
    distances->edit();
    setField("CODIGO_EMPRESA", 1);
    setField("DISTANCIA_TERRA", 3.0);
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(distances->state(), db::DataSetState::Edit);
    EXPECT_EQ(field("ID_PROPRIEDADE_RURAL_DISTANCIA")->asInteger(), key);
    EXPECT_EQ(field("CODIGO_EMPRESA")->asInteger(), 1);
    EXPECT_EQ(field("DISTANCIA_TERRA")->asFloat(), 3);
    setField("CODIGO_EMPRESA", 3);
    ui::guarded([&] { tab->postaDistanciaEmEdicao(); });
    EXPECT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(), "1:5.00:5.00 3:8.00:3.00");
}

TEST_F(DistancesTab, DeletingAsksAndWritesInATransaction)
{
    addDistance(1, "5", "5");
    addDistance(2, "6", "1");
    // Company 2's distance may not go.
    testDb->exec("CREATE FUNCTION public.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF OLD.codigo_empresa = 2 THEN RAISE EXCEPTION 'Distância em uso'; END IF; RETURN OLD; END $$");
    testDb->exec("CREATE TRIGGER tg_recusa BEFORE DELETE ON vorna_pec.propriedade_rural_distancia FOR EACH ROW "
                 "EXECUTE FUNCTION public.recusa_exclusao()");
    tab->abreDistancias();

    ASSERT_TRUE(distances->locate(QStringLiteral("CODIGO_EMPRESA"), 1));
    dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Deseja excluir registro?"));
    tab->SpeedButton7->click();
    EXPECT_EQ(stored(), "1:5.00:5.00 2:6.00:1.00");

    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    tab->Exclui->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(), "2:6.00:1.00");
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(distances->recordCount(), 1);

    // Refused: rolled back, reported, the row still listed.
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    tab->SpeedButton7->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("Distância em uso"))) << errors.at(0).toStdString();
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(stored(), "2:6.00:1.00");
    EXPECT_EQ(distances->recordCount(), 1);
    EXPECT_FALSE(distances->updatesPending());
    EXPECT_EQ(field("CODIGO_EMPRESA")->asInteger(), 2);
}

// The register shown without waiting while the host has a transaction open on the connection
// it lent: deleting a distance works inside it, and only the host ends it.
TEST_F(DistancesTab, DeletingInsideTheHostsTransactionLeavesItToTheHost)
{
    addDistance(1, "5", "5");
    addDistance(2, "6", "1");
    testDb->exec("CREATE FUNCTION public.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF OLD.codigo_empresa = 2 THEN RAISE EXCEPTION 'Distância em uso'; END IF; RETURN OLD; END $$");
    testDb->exec("CREATE TRIGGER tg_recusa BEFORE DELETE ON vorna_pec.propriedade_rural_distancia FOR EACH ROW "
                 "EXECUTE FUNCTION public.recusa_exclusao()");
    tab->abreDistancias();
    const auto host = [this](const std::string &sql) {
        PGresult *result = PQexec(handle, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQresultErrorMessage(result);
        PQclear(result);
    };
    const std::string hostRow = "INSERT INTO vorna_pec.propriedade_rural_distancia VALUES (nextval("
                                "'vorna_pec.sq_propriedade_rural_distancia'), " + key(propertyId) + ", 3, 7, 7)";
    const struct {
        const char *name;
        int empresa;
        const char *hostEnds;
        const char *saved;
    } cases[] = {
        {"refused: the host's row is committed by the host", 2, "COMMIT", "1:5.00:5.00 2:6.00:1.00 3:7.00:7.00"},
        {"deleted: the host's rollback takes both back", 1, "ROLLBACK", "1:5.00:5.00 2:6.00:1.00 3:7.00:7.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host("BEGIN");
        if (c.hostEnds == std::string("ROLLBACK"))
            host("DELETE FROM vorna_pec.propriedade_rural_distancia WHERE codigo_empresa = 3");
        else
            host(hostRow);
        ASSERT_TRUE(distances->locate(QStringLiteral("CODIGO_EMPRESA"), c.empresa));
        dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
        tab->SpeedButton7->click();
        EXPECT_EQ(PQtransactionStatus(handle), PQTRANS_INTRANS);
        host(c.hostEnds);
        EXPECT_EQ(stored(), c.saved);
        tab->abreDistancias();
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("Distância em uso"))) << errors.at(0).toStdString();
}
