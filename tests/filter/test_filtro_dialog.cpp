// The filter dialog as the user works it: the criteria grid's lists, a new row's defaults,
// the operator emptying the values it does not use, the value edits that refuse typing, the
// navigator; and the list form's exchange with the dialog, which keeps its remembered
// criteria when a filter is refused.
#include "FilterFixture.h"

#include "db/DataSource.h"
#include "forms/TF_EntryGrid5.h"
#include "ui/data/DBGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace {

using filtertest::Codes;
using filtertest::FilterDb;
using filtertest::Row;

// Each test fills the dialog's criteria, opens it modally through Filtro over the fixture's list,
// and checks the rows posted or the list's codes once it has closed.
class FilterDialog : public FilterDb {
protected:
    // Runs `step` while the dialog is modal in Filtro over the list, then accepts it when
    // `accept` and the step left it open.
    void work(TF_FiltroGlobal2 *dialog, const std::function<void()> &step, bool accept = true)
    {
        // The step runs inside the dialog's modal loop and is followed by a click on OK or Cancela
        // if the dialog is still open. That click means whileModal never reports the dialog as
        // left open.
        whileModal(
            dialog, [&] { dialog->Filtro(*list); },
            [&] {
                step();
                if (dialog->isVisible())
                    QTest::mouseClick(accept ? dialog->B_OK : dialog->B_Cancela, Qt::LeftButton);
            });
    }

    // The grid's model index for a cell, used to find where on screen the cell is drawn.
    static QModelIndex cell(TF_FiltroGlobal2 *dialog, int row, int column)
    {
        return dialog->DBCtrlGrid1->model()->index(row, column);
    }

    static void click(TF_FiltroGlobal2 *dialog, int row, int column)
    {
        ui::DBGrid *grid = dialog->DBCtrlGrid1;
        // The click lands at the centre of the cell's visual rect, in viewport coordinates, the
        // way a user opens the cell's editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(dialog, row, column)).center());
    }

    // The editor a click on the cell opened.
    template <typename Editor>
    static Editor *editorAt(TF_FiltroGlobal2 *dialog, int row, int column)
    {
        // Editors are looked up by the column's name, so column must be 0 to 4, in the order of
        // the names array.
        click(dialog, row, column);
        static const char *const names[] = {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"};
        // Editors closed before may still wait for their deletion, hidden.
        Editor *editor = nullptr;
        // Of the editors with that name, the last visible one is kept.
        for (Editor *open : dialog->DBCtrlGrid1->viewport()->findChildren<Editor *>(QString::fromLatin1(names[column]))) {
            if (open->isVisible())
                editor = open;
        }
        // EXPECT rather than ASSERT, because this helper returns a value. Callers check for null
        // themselves before using the editor.
        EXPECT_NE(editor, nullptr) << "no editor on row " << row << ", column " << column;
        return editor;
    }

    // Picks an item of a list cell, as the user does in its drop-down.
    static void pick(TF_FiltroGlobal2 *dialog, int row, int column, const QString &item)
    {
        auto *combo = editorAt<QComboBox>(dialog, row, column);
        ASSERT_NE(combo, nullptr);
        // Any drop-down the click opened is closed, and the item is then chosen by its text.
        combo->hidePopup();
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice.
        // Emitting it by hand makes the dialog react as it does to a real pick.
        Q_EMIT combo->activated(index);
    }

    static QString value(TF_FiltroGlobal2 *dialog, int column)
    {
        // Reads from the current record of the criteria table.
        return dialog->Q_Criterio->field(column)->asString();
    }

    static std::vector<Row> rowsOf(TF_FiltroGlobal2 *dialog) { return readRows(*dialog->Q_Criterio); }
};

TEST_F(FilterDialog, ShowsItsCaptionsAndTheListsOfTheRowControls)
{
    vorna::test::ScriptedDialogs dialogs;
    // A single row gives the grid a row 0 for the editors opened below.
    TF_FiltroGlobal2 *dialog = dialogWith({{"E", "Nome", "IGUAL", "A", ""}});
    // The last argument, false, cancels the dialog, so the list is never filtered by this test.
    work(
        dialog,
        [&] {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filtro"));
            EXPECT_EQ(dialog->size(), QSize(602, 309));
            EXPECT_EQ(dialog->B_OK->text(), QStringLiteral("&OK"));
            EXPECT_EQ(dialog->B_Cancela->text(), QStringLiteral("&Cancela"));
            QStringList captions;
            for (const QLabel *label : {dialog->Label_Titulo, dialog->Label_Campo, dialog->Label_Operador,
                                        dialog->Label_Valor})
                captions << label->text();
            EXPECT_EQ(captions, (QStringList{"Critério de Seleção", "Campo", "Operador", "Valor"}));

            ui::DBGrid *grid = dialog->DBCtrlGrid1;
            // Integer division of the viewport's height by one row's height counts the whole rows
            // that are visible.
            EXPECT_EQ(grid->viewport()->height() / grid->rowHeight(0), 8) << "eight rows are visible";

            // combo is checked for null because editorAt only EXPECTs an editor; a missing editor
            // yields an empty list instead of a crash.
            const auto items = [&](int column) {
                auto *combo = editorAt<QComboBox>(dialog, 0, column);
                QStringList list;
                for (int i = 0; combo && i < combo->count(); ++i)
                    list << combo->itemText(i);
                if (combo)
                    combo->hidePopup();
                return list;
            };
            EXPECT_EQ(items(TF_FiltroGlobal2::ColConector), (QStringList{"E", "OU"}));
            EXPECT_EQ(items(TF_FiltroGlobal2::ColCampo), (QStringList{"Código", "Nome", "Valor", "Data", "Cadastro"}));
            EXPECT_EQ(items(TF_FiltroGlobal2::ColOperador),
                      (QStringList{"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO",
                                   "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
        },
        false);
    delete dialog;
}

TEST_F(FilterDialog, ANewRowStartsWithAndTheFirstFieldAndIgual)
{
    vorna::test::ScriptedDialogs dialogs;
    // With no criteria, Nav_Delete starts disabled.
    TF_FiltroGlobal2 *dialog = dialogWith({});
    work(dialog, [&] {
        EXPECT_FALSE(dialog->Nav_Delete->isEnabled());
        // Inserting a row fills in the defaults checked below: E, the first field Código, and
        // IGUAL.
        QTest::mouseClick(dialog->Nav_Insert, Qt::LeftButton);
        EXPECT_EQ(dialog->Q_Criterio->state(), db::DataSetState::Insert);
        EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColConector), QStringLiteral("E"));
        EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColCampo), QStringLiteral("Código"));
        EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColOperador), QStringLiteral("IGUAL"));
        auto *edit = editorAt<QLineEdit>(dialog, 0, TF_FiltroGlobal2::ColValor1);
        ASSERT_NE(edit, nullptr);
        // Typing 3 into Valor1 and the OK that work clicks post E, Código, IGUAL, 3. Only code 3
        // then stays listed.
        QTest::keyClicks(edit, QStringLiteral("3"));
    });
    EXPECT_TRUE(dialog->OK);
    EXPECT_EQ(rowsOf(dialog), (std::vector<Row>{{"E", "Código", "IGUAL", "3", ""}}));
    delete dialog;
    EXPECT_EQ(codes(*list), (Codes{3}));
}

TEST_F(FilterDialog, ChangingTheOperatorEmptiesTheValuesItDoesNotUse)
{
    struct Case {
        const char *from;
        const char *to;
        const char *valor1;
        const char *valor2;
    };
    // Each row starts with Valor1 10 and Valor2 20. For example, ENTRE to IGUAL keeps 10 and
    // empties 20, NULO empties both, and IGUAL to ENTRE keeps both.
    const Case cases[] = {
        {"IGUAL", "NULO", "", ""},
        {"ENTRE", "NULO", "", ""},
        {"ENTRE", "IGUAL", "10", ""},
        {"ENTRE", "CONTENDO", "10", ""},
        {"NULO", "MAIOR", "10", ""},
        {"IGUAL", "ENTRE", "10", "20"},
    };
    vorna::test::ScriptedDialogs dialogs;
    for (const Case &c : cases) {
        TF_FiltroGlobal2 *dialog = dialogWith({{"E", "Valor", c.from, "10", "20"}});
        work(
            dialog,
            [&] {
                pick(dialog, 0, TF_FiltroGlobal2::ColOperador, QString::fromLatin1(c.to));
                EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColOperador), QString::fromLatin1(c.to));
                EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColValor1), QString::fromLatin1(c.valor1))
                    << c.from << " -> " << c.to;
                EXPECT_EQ(value(dialog, TF_FiltroGlobal2::ColValor2), QString::fromLatin1(c.valor2))
                    << c.from << " -> " << c.to;
            },
            false);
        delete dialog;
    }
}

TEST_F(FilterDialog, ValueEditsTakeTypingOnlyWhereTheOperatorUsesThem)
{
    struct Case {
        const char *operador;
        int column;
        bool editable;
    };
    // Only ColValor2 is listed for CONTENDO. Together with IGUAL, this shows that operators taking
    // one value refuse typing in the second value.
    const Case cases[] = {
        {"IGUAL", TF_FiltroGlobal2::ColValor1, true},   {"IGUAL", TF_FiltroGlobal2::ColValor2, false},
        {"ENTRE", TF_FiltroGlobal2::ColValor1, true},   {"ENTRE", TF_FiltroGlobal2::ColValor2, true},
        {"NULO", TF_FiltroGlobal2::ColValor1, false},   {"NULO", TF_FiltroGlobal2::ColValor2, false},
        {"CONTENDO", TF_FiltroGlobal2::ColValor2, false},
    };
    vorna::test::ScriptedDialogs dialogs;
    for (const Case &c : cases) {
        TF_FiltroGlobal2 *dialog = dialogWith({{"E", "Nome", c.operador, "", ""}});
        work(
            dialog,
            [&] {
                auto *edit = editorAt<QLineEdit>(dialog, 0, c.column);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->isReadOnly(), !c.editable) << c.operador << " " << c.column;
                EXPECT_EQ(edit->cursor().shape(), c.editable ? Qt::IBeamCursor : Qt::ForbiddenCursor);
                // X is typed either way: a read-only edit ignores it, and an editable one keeps
                // it. OK is clicked inside the step so the row is posted before it is read back.
                QTest::keyClicks(edit, QStringLiteral("X"));
                QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
            },
            false);
        const std::vector<Row> rows = rowsOf(dialog);
        ASSERT_EQ(rows.size(), 1u);
        // The column tested holds X only where it was editable. Otherwise it stays empty, as
        // written by dialogWith.
        EXPECT_EQ(rows[0][std::size_t(c.column)], c.editable ? QStringLiteral("X") : QString())
            << c.operador << " " << c.column;
        delete dialog;
    }
}

TEST_F(FilterDialog, NavigatorDeletesWithoutAskingAndDropsAnUntouchedNewRow)
{
    vorna::test::ScriptedDialogs dialogs; // any confirmation would fail the test
    TF_FiltroGlobal2 *dialog =
        dialogWith({{"E", "Nome", "CONTENDO", "SILVA", ""}, {"OU", "Valor", "IGUAL", "30", ""}});
    work(dialog, [&] {
        // The first row is made current before it is deleted, so OU Valor IGUAL 30 is the one that
        // remains.
        dialog->Q_Criterio->first();
        QTest::mouseClick(dialog->Nav_Delete, Qt::LeftButton);
        EXPECT_EQ(dialog->Q_Criterio->recordCount(), 1);
        // The inserted row is left untouched, so OK drops it and only one criterion is read back.
        QTest::mouseClick(dialog->Nav_Insert, Qt::LeftButton);
        EXPECT_EQ(dialog->Q_Criterio->state(), db::DataSetState::Insert);
    });
    // The first remaining row is the first row now: its connector is not written.
    EXPECT_EQ(rowsOf(dialog), (std::vector<Row>{{"OU", "Valor", "IGUAL", "30", ""}}));
    delete dialog;
    // Only Valor 30 matches, which is code 3. The remaining row's OU is not written, because it is
    // the only row.
    EXPECT_EQ(list->sql().lines()[5], QStringLiteral("  \"Valor\" = 30"));
    EXPECT_EQ(codes(*list), (Codes{3}));
}

TEST_F(FilterDialog, TypingInTheGridAndPickingFromItsListsBuildsTheFilter)
{
    vorna::test::ScriptedDialogs dialogs;
    TF_FiltroGlobal2 *dialog = dialogWith({});
    work(dialog, [&] {
        QTest::mouseClick(dialog->Nav_Insert, Qt::LeftButton);
        pick(dialog, 0, TF_FiltroGlobal2::ColCampo, QStringLiteral("Nome"));
        pick(dialog, 0, TF_FiltroGlobal2::ColOperador, QStringLiteral("FINALIZADO"));
        QTest::keyClicks(editorAt<QLineEdit>(dialog, 0, TF_FiltroGlobal2::ColValor1), QStringLiteral("SILVA"));
        QTest::mouseClick(dialog->Nav_Insert, Qt::LeftButton);
        // The second insert goes before the current row, so the new row is row 0 and the row typed
        // first moves to row 1.
        const int row = dialog->Q_Criterio->currentRow();
        ASSERT_EQ(row, 0);
        pick(dialog, row, TF_FiltroGlobal2::ColCampo, QStringLiteral("Valor"));
        pick(dialog, row, TF_FiltroGlobal2::ColOperador, QStringLiteral("ENTRE"));
        QTest::keyClicks(editorAt<QLineEdit>(dialog, row, TF_FiltroGlobal2::ColValor1), QStringLiteral("50"));
        QTest::keyClicks(editorAt<QLineEdit>(dialog, row, TF_FiltroGlobal2::ColValor2), QStringLiteral("70"));
        // The navigator inserts before the current row: the first row typed is second now.
        pick(dialog, 1, TF_FiltroGlobal2::ColConector, QStringLiteral("OU"));
    });
    EXPECT_TRUE(dialog->OK);
    delete dialog;
    // Nome FINALIZADO SILVA matches codes 1 and 2, whose names end in SILVA. OU Valor ENTRE 50 and
    // 70 adds code 6, whose value is 60. That gives {1, 2, 6}.
    EXPECT_EQ(codes(*list), (Codes{1, 2, 6}));
}

// The list form hands its remembered criteria to the dialog and takes them back only from
// a filter that was applied.
class SampleRegister : public TF_EntryGrid5 {
public:
    // The form's MainTable gets the same statement and LIMITE as the fixture's list, so the codes
    // expected match the fixture's table.
    SampleRegister()
    {
        MainTable->setSql(filtertest::listStatement());
        MainTable->paramByName(QStringLiteral("LIMITE")).setAsInteger(100);
    }
};

// Clicks the list's filter button and runs `step` in the dialog it opens, which is then
// accepted when the step left it open.
void filtrar(SampleRegister &form, const std::function<void(TF_FiltroGlobal2 *)> &step)
{
    // The timer fires inside the modal loop that the filter button starts. If no visible dialog is
    // found, ASSERT_NE returns from the lambda only, ran stays false, and the EXPECT after the
    // click reports it.
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
        // A dialog of an earlier filter may still wait for its deletion.
        TF_FiltroGlobal2 *dialog = nullptr;
        for (TF_FiltroGlobal2 *shown : form.findChildren<TF_FiltroGlobal2 *>()) {
            if (shown->isVisible())
                dialog = shown;
        }
        ASSERT_NE(dialog, nullptr);
        ran = true;
        step(dialog);
        if (dialog->isVisible())
            QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
    });
    // This click returns only after the dialog has closed and its modal loop has ended.
    QTest::mouseClick(form.B_Filtro, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

TEST_F(FilterDialog, ListFormKeepsItsCriteriaWhenTheFilterIsRefused)
{
    SampleRegister form;
    form.show();
    ASSERT_TRUE(form.MainTable->active());

    // set edits the current criterion, changes one column and posts it, as the user would before
    // clicking OK.
    const auto set = [](TF_FiltroGlobal2 *dialog, int column, const QString &text) {
        dialog->Q_Criterio->edit();
        dialog->Q_Criterio->field(column)->setAsString(text);
        dialog->Q_Criterio->post();
    };

    const std::vector<Row> accepted{{"E", "Nome", "CONTENDO", "SILVA", ""}};
    {
        vorna::test::ScriptedDialogs dialogs;
        // Names containing SILVA give codes 1 and 2. The form then remembers these criteria and
        // the filtered statement.
        filtrar(form, [&](TF_FiltroGlobal2 *dialog) { writeRows(*dialog->Q_Criterio, accepted); });
    }
    EXPECT_EQ(readRows(*form.Q_Criterio_Filtro2), accepted);
    EXPECT_EQ(codes(*form.MainTable), (Codes{1, 2}));
    const QStringList filtered = form.MainTable->sql().lines();

    {
        vorna::test::ScriptedDialogs dialogs;
        // The scripted answer confirms the error message raised when the dialog refuses the
        // criterion with Valor as its field.
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no Critério de Seleção!"));
        std::vector<Row> shownAgain;
        filtrar(form, [&](TF_FiltroGlobal2 *dialog) {
            EXPECT_EQ(readRows(*dialog->Q_Criterio), accepted) << "the dialog starts from the remembered criteria";
            set(dialog, TF_FiltroGlobal2::ColCampo, QStringLiteral("Valor"));
            // Refused, the dialog comes back with the criterion as typed; given up here.
            vorna::test::whenShownAgain(dialog, [&shownAgain, dialog] {
                shownAgain = readRows(*dialog->Q_Criterio);
                QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
            });
        });
        EXPECT_EQ(shownAgain, (std::vector<Row>{{"E", "Valor", "CONTENDO", "SILVA", ""}}));
    }
    // After the refused filter, the remembered criteria, the statement and the codes are all those
    // of the accepted filter.
    EXPECT_EQ(readRows(*form.Q_Criterio_Filtro2), accepted);
    EXPECT_EQ(form.MainTable->sql().lines(), filtered);
    EXPECT_EQ(codes(*form.MainTable), (Codes{1, 2}));

    {
        vorna::test::ScriptedDialogs dialogs;
        // A change that is then cancelled is not taken back into the form's remembered criteria
        // either.
        filtrar(form, [&](TF_FiltroGlobal2 *dialog) {
            set(dialog, TF_FiltroGlobal2::ColValor1, QStringLiteral("MARIA"));
            QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
        });
    }
    EXPECT_EQ(readRows(*form.Q_Criterio_Filtro2), accepted);
    EXPECT_EQ(form.MainTable->sql().lines(), filtered);
    form.hide();
}

// A filter stays on the list when the list is opened again (for the next rancher, say),
// and the list shows it, until the user clears the criteria.
TEST_F(FilterDialog, AFilterOnTheListIsShownUntilItIsCleared)
{
    SampleRegister form;
    form.show();
    // The list's status, under its rows.
    const auto *status = form.findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    ASSERT_NE(status, nullptr);
    const auto shown = [&] {
        // The filter button is checked exactly when the status bar shows. Every call to shown
        // checks this.
        EXPECT_EQ(form.B_Filtro->isChecked(), status->isVisible());
        return status->isVisible() ? status->currentMessage() : QString();
    };
    ASSERT_EQ(shown(), QString());

    // Names containing SILVA give codes 1 and 2. OU Valor ENTRE 30 and 40 adds codes 3 and 4, with
    // values 30 and 40. That gives {1, 2, 3, 4}.
    const std::vector<Row> silva{{"E", "Nome", "CONTENDO", "SILVA", ""}, {"OU", "Valor", "ENTRE", "30", "40"}};
    const QString described = QStringLiteral("Filtro ativo: Nome CONTENDO SILVA OU Valor ENTRE 30 E 40");
    const struct Step {
        const char *name;
        std::function<void()> action;
        QString expected;
        Codes listed;
    } steps[] = {
        {"a cancelled dialog leaves the list unfiltered",
         [&] {
             filtrar(form, [&](TF_FiltroGlobal2 *dialog) {
                 EXPECT_FALSE(form.B_Filtro->isChecked()) << "the click is no filter";
                 QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
             });
         },
         QString(), Codes{1, 2, 3, 4, 5, 6}},
        {"an accepted filter is shown", [&] { filtrar(form, [&](TF_FiltroGlobal2 *d) { writeRows(*d->Q_Criterio, silva); }); },
         described, Codes{1, 2, 3, 4}},
        {"it stays shown when the list is opened for other rows",
         [&] {
             form.MainTable->close();
             // LIMITE 3 keeps only codes up to 3, and the filter kept on the list leaves {1, 2,
             // 3}.
             form.MainTable->paramByName(QStringLiteral("LIMITE")).setAsInteger(3);
             form.MainTable->open();
         },
         described, Codes{1, 2, 3}},
        {"and when the dialog is cancelled",
         [&] { filtrar(form, [](TF_FiltroGlobal2 *dialog) { QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton); }); },
         described, Codes{1, 2, 3}},
        {"the list closed and shown again is still filtered, its criteria forgotten",
         [&] {
             // Closing and showing the form again forgets the criteria, so the status bar no
             // longer describes them, yet the rows stay filtered.
             form.close();
             form.show();
         },
         QStringLiteral("Filtro ativo"), Codes{1, 2, 3}},
        {"criteria cleared: nothing is shown",
         [&] { filtrar(form, [&](TF_FiltroGlobal2 *d) { writeRows(*d->Q_Criterio, {}); }); }, QString(),
         Codes{1, 2, 3}},
    };
    // Each step gets its own ScriptedDialogs, so a dialog that a step does not expect fails that
    // step.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        vorna::test::ScriptedDialogs dialogs;
        step.action();
        EXPECT_EQ(shown(), step.expected);
        // Once the criteria are cleared, the list still shows {1, 2, 3}, because LIMITE is still
        // 3.
        EXPECT_EQ(codes(*form.MainTable), step.listed);
    }
    form.hide();
}

} // namespace
