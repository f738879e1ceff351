// The base forms: their components, Esc closing, Enter moving from field to field, the
// find button taking the focus off, and the title click's re-ordering.
#include "ScriptedDialogs.h"
#include "forms/TF_Consult_Form5.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A consultation as derived screens build one: controls in the client area, in tab order
// edit1, grid, memo, edit2.
class SampleConsult : public TF_Consult_Form5 {
public:
    SampleConsult()
    {
        auto *layout = new QVBoxLayout(clientArea());
        edit1 = new QLineEdit(clientArea());
        grid = new QTableView(clientArea());
        memo = new QPlainTextEdit(clientArea());
        edit2 = new QLineEdit(clientArea());
        for (QWidget *w : {static_cast<QWidget *>(edit1), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(edit2)})
            layout->addWidget(w);
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        resize(500, 400);
    }

    using TF_Consult_Form5::CliqueTitulo;

    void FormShow() override
    {
        ++shows;
        if (failOnShow)
            throw std::runtime_error("falha ao abrir a consulta");
    }

    QStandardItemModel model;
    QLineEdit *edit1;
    QTableView *grid;
    QPlainTextEdit *memo;
    QLineEdit *edit2;
    int shows = 0;
    bool failOnShow = false;
};

void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace

TEST(BaseForms, ConsultationHasEveryComponentWithItsCaptionAndHint)
{
    TF_Consult_Form5 form;
    struct Case {
        const char *name;
        const char *caption;
        const char *hint;
        bool visible;
    };
    const Case buttons[] = {
        {"B_Sair", "&Sair", "Fechar a janela", true},
        {"B_Localiza", "&Localizar", "Localiza um registro", true},
        {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", true},
        {"b_imprime", "&Imprime", "Imprimir os dados da consulta", true},
        {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta", false},
    };
    form.show();
    int lastX = -1;
    for (const Case &c : buttons) {
        SCOPED_TRACE(c.name);
        auto *b = form.findChild<QToolButton *>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(b->isVisible(), c.visible);
        EXPECT_EQ(b->size(), QSize(65, 26));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->parentWidget(), form.ToolBar1);
        if (c.visible) {
            EXPECT_GT(b->x(), lastX);  // in this order, left to right
            lastX = b->x();
        }
    }
    for (const char *name : {"Panel_ToolBar", "Panel_TopToolBar", "Bevel_Panel", "ToolBar1", "Panel_Separator_1",
                             "ToolButton1", "PopupMenu3"})
        EXPECT_NE(form.findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    auto *sair1 = form.findChild<QAction *>(QStringLiteral("Sair1"));
    ASSERT_NE(sair1, nullptr);
    EXPECT_EQ(sair1->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(form.PopupMenu3->actions().contains(sair1));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.Panel_ToolBar->y(), 0);
    EXPECT_EQ(form.Panel_ToolBar->width(), form.width());

    TF_Single_Form5 single;
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
}

TEST(BaseForms, EscAnywhereClosesTheFormThroughSair)
{
    SampleConsult form;
    showActive(&form);
    QSignalSpy sairClicked(form.B_Sair, &QAbstractButton::clicked);
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(sairClicked.count(), 1);

    // Shown modally, Esc ends the modal loop.
    SampleConsult modal;
    QTimer::singleShot(0, &modal, [&modal] {
        modal.memo->setFocus();
        QTest::keyClick(modal.memo, Qt::Key_Escape);
    });
    EXPECT_EQ(modal.exec(), QDialog::Rejected);
}

TEST(BaseForms, EnterMovesOnExceptInMemosAndGrids)
{
    SampleConsult form;
    showActive(&form);
    form.grid->setColumnHidden(1, false);

    struct Case {
        const char *name;
        QWidget *focus;
        QModelIndex cell;        // grid's current cell before Enter
        int hiddenColumn;        // -1: none
        QWidget *expectedFocus;
        QModelIndex expectedCell;
    };
    const Case cases[] = {
        {"edit moves to the next control", form.edit1, {}, -1, form.grid, {}},
        {"last control wraps to the first", form.edit2, {}, -1, form.edit1, {}},
        {"grid moves one column right", form.grid, form.model.index(1, 0), -1, form.grid, form.model.index(1, 1)},
        {"grid's last column wraps to the first of the same row", form.grid, form.model.index(1, 2), -1, form.grid,
         form.model.index(1, 0)},
        {"grid skips a hidden column", form.grid, form.model.index(0, 0), 1, form.grid, form.model.index(0, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int col = 0; col < 3; ++col)
            form.grid->setColumnHidden(col, col == c.hiddenColumn);
        if (c.cell.isValid())
            form.grid->setCurrentIndex(c.cell);
        c.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        const QString edit1Before = form.edit1->text();
        QTest::keyClick(c.focus, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.expectedFocus);
        if (c.expectedCell.isValid()) {
            EXPECT_EQ(form.grid->currentIndex(), c.expectedCell);
        }
        EXPECT_EQ(form.edit1->text(), edit1Before);
    }

    // A memo keeps Enter: a new line, and the focus stays.
    form.memo->setPlainText(QStringLiteral("linha 1"));
    form.memo->moveCursor(QTextCursor::End);
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClicks(form.memo, QStringLiteral("linha 2"));
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(QApplication::focusWidget(), form.memo);

    // The keypad's Enter counts as Enter.
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.grid);
}

TEST(BaseForms, ToolBarButtonsLeaveTheFocusAndLocalizarTakesItOff)
{
    SampleConsult form;
    showActive(&form);
    form.edit2->setFocus();
    QTest::mouseClick(form.b_detalhe, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form.edit2);

    form.B_Localiza->click();
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == &form) << focus->objectName().toStdString();

    // Enter with no control active goes to the first control.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edit1);
}

TEST(BaseForms, AltLetterClicksTheButton)
{
    SampleConsult form;
    showActive(&form);
    QSignalSpy detalhe(form.b_detalhe, &QAbstractButton::clicked);
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_D, Qt::AltModifier);
    // A shortcut shows the button pressed for a moment before the click.
    EXPECT_TRUE(detalhe.count() == 1 || detalhe.wait(5000));
    EXPECT_EQ(detalhe.count(), 1);
}

TEST(BaseForms, AFailureWhileShowingIsReportedAndTheFormStillShows)
{
    std::vector<std::string> reported;
    const ui::ExceptionHandler previous =
        ui::setExceptionHandler([&reported](const std::exception &e) { reported.push_back(e.what()); });
    SampleConsult form;
    form.failOnShow = true;
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(reported, std::vector<std::string>{"falha ao abrir a consulta"});
    ui::setExceptionHandler(previous);
}

TEST(BaseForms, TitleClickReopensOrderedAndRestoresTheCursorOnFailure)
{
    SampleConsult form;
    const QStringList statement{QStringLiteral("SELECT * FROM X")};
    QStringList reopenedWith;
    bool waitingMeanwhile = false;
    form.CliqueTitulo(QStringLiteral("Nome"), statement, [&](const QStringList &sql) {
        reopenedWith = sql;
        waitingMeanwhile = QGuiApplication::overrideCursor() != nullptr;
    });
    EXPECT_EQ(reopenedWith, (QStringList{QStringLiteral("SELECT * FROM X"), QStringLiteral("/* Clausula WHERE */"),
                                         QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_TRUE(waitingMeanwhile);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_THROW(form.CliqueTitulo(QStringLiteral("Nome"), statement,
                                   [](const QStringList &) { throw std::runtime_error("coluna inexistente"); }),
                 std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BaseForms, PrinterDialogGoesThroughDialogs)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerPrinter(true).answerPrinter(false);
    TF_Consult_Form5 form;
    EXPECT_TRUE(form.PrintDialog1Execute());
    EXPECT_FALSE(form.PrintDialog1Execute());
}
