// The monitoring-priority dialog: what it shows, the ways the clerk answers it (the priority
// and the observation read back, confirmed only through "Solicitar"), each showing starting
// afresh, and the property line shown only when there is a choice.
#include "TestDatabase.h"
#include "WhileModal.h"

#include "db/Database.h"
#include "db/Query.h"
#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBRadioGroup.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Dialog = TF_OrdemCompraDetalhePrioridadeMonitoramento;

// Types text as the keyboard does, letters with accents included; a new line is Enter.
void digita(QWidget *target, const QString &text)
{
    // Characters below 0x80 go through keyClick with their Latin-1 value. Any other character,
    // such as 'á', is sent as a key event with Key_unknown whose text carries it, so the edit
    // still inserts it.
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (ch.unicode() < 0x80)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Each test gets its own connection from testDb, adopted by the database object, and a new dialog.
class PriorityDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = testDb.connect();
        database.adoptHandle(handle);
        // The dialog is built after the handle is adopted, so whatever it does with the database
        // finds the connection already there.
        dialog = std::make_unique<Dialog>();
    }

    // The dialog goes first and the database is detached before PQfinish closes the handle, so
    // nothing still holds the connection when it ends.
    void TearDown() override
    {
        dialog.reset();
        database.detach();
        PQfinish(handle);
    }

    // What pergunta reads back once exec has returned: the confirmation flag, the radio group's
    // value as text ("0" Normal, "1" Urgente), and the observation's text.
    struct Answer {
        bool confirmado = false;
        QString prioridade;
        QString observacao;
    };

    // As the record form asks: the first priority chosen, the dialog shown modally, then
    // what it holds.
    Answer pergunta(const std::function<void()> &step)
    {
        // Every step passed here ends the showing, by a button, a key or close(), so that exec
        // returns and the answer can be read.
        vorna::test::whileModal(
            dialog.get(),
            [&] {
                // Each showing starts on the first priority, Normal, whatever the last one left.
                dialog->rdgPrioridade->setItemIndex(0);
                dialog->exec();
            },
            [&] {
                // Laid out as the clerk sees it before anything is clicked.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                step();
            });
        // Read only after exec has returned, so this is the dialog's state at the moment it
        // closed.
        return {dialog->vConfirmaSolicitacao, dialog->rdgPrioridade->value(), dialog->edtObservacao->toPlainText()};
    }

    vorna::test::TestDatabase testDb;
    PGconn *handle = nullptr;
    db::Database database{QStringLiteral("Data_Base")};
    std::unique_ptr<Dialog> dialog;
};

TEST_F(PriorityDialogTest, ShowsItsTextsWithSolicitarBeforeCancelar)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Prioridade Solicitação Monitoramento"));
    EXPECT_EQ(dialog->btnSolicitar->text(), QStringLiteral("&Solicitar"));
    EXPECT_EQ(dialog->btnSolicitar->toolTip(), QStringLiteral("Solicitar"));
    EXPECT_EQ(dialog->B_Sair->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(dialog->rdgPrioridade->title(), QStringLiteral("Prioridade da Consulta"));
    EXPECT_EQ(dialog->rdgPrioridade->items(), (QStringList{"Normal", "Urgente"}));
    // The value is the chosen item's index as text, here "0" for Normal before any showing.
    EXPECT_EQ(dialog->rdgPrioridade->value(), QStringLiteral("0"));
    EXPECT_EQ(dialog->grpObservacao->title(), QStringLiteral("Observação"));
    EXPECT_FALSE(dialog->vNovaSolicitacao);
    pergunta([&] {
        // Geometry is checked only inside the showing, once pending layout requests are handled;
        // before that the buttons have no laid-out positions.
        EXPECT_LT(dialog->btnSolicitar->geometry().right(), dialog->B_Sair->geometry().left());
        dialog->B_Sair->click();
    });
}

TEST_F(PriorityDialogTest, ConfirmedOnlyThroughSolicitarWithThePriorityAndObservationChosen)
{
    // Fechar calls close(), as the window's close box does.
    enum class Acao { Solicitar, AltS, Cancelar, Esc, Fechar };
    struct Case {
        const char *name;
        int prioridade;  // item clicked
        QString observacao;
        Acao acao;
        bool confirmado;
        const char *valor;
    };
    // For example, "Cancelar" clicks Urgente, types "desisti" and cancels. confirmado comes back
    // false while the priority still reads "1" and the observation "desisti", so only the flag
    // tells a confirmed answer.
    const Case cases[] = {
        {"Solicitar, Normal", 0, QStringLiteral("sem pressa"), Acao::Solicitar, true, "0"},
        {"Alt+S, Urgente, accents, quotes and two lines", 1,
         QStringLiteral("Compra \"urgente\" d'água\nÁrea de preservação"), Acao::AltS, true, "1"},
        {"Solicitar, no observation", 1, QString(), Acao::Solicitar, true, "1"},
        {"Cancelar", 1, QStringLiteral("desisti"), Acao::Cancelar, false, "1"},
        {"Esc", 0, QStringLiteral("desisti"), Acao::Esc, false, "0"},
        {"the window's close box", 1, QString(), Acao::Fechar, false, "1"},
    };
    // One dialog for every case, as the record form keeps it: each showing starts unconfirmed
    // and with an empty observation, whatever the one before left.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = pergunta([&] {
            EXPECT_FALSE(dialog->vConfirmaSolicitacao);
            EXPECT_TRUE(dialog->edtObservacao->toPlainText().isEmpty());
            QRadioButton *item = dialog->rdgPrioridade->button(c.prioridade);
            // Clicks 6 pixels from the button's left edge at half its height, a point inside the
            // button however wide it is laid out.
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
            // The keys typed and Alt+S or Escape all go to the observation field, as when the
            // clerk is typing there.
            dialog->edtObservacao->setFocus(Qt::TabFocusReason);
            // Enter makes a new line in the observation; it does not move on.
            digita(dialog->edtObservacao, c.observacao);
            switch (c.acao) {
            case Acao::Solicitar:
                QTest::mouseClick(dialog->btnSolicitar, Qt::LeftButton);
                break;
            case Acao::AltS: {
                QSignalSpy clicked(dialog->btnSolicitar, &QAbstractButton::clicked);
                QTest::keyClick(dialog->edtObservacao, Qt::Key_S, Qt::AltModifier);
                // The shortcut may already have clicked the button when keyClick returns, and then
                // count() is 1 and no wait happens; otherwise up to 5 s is allowed for the click.
                EXPECT_TRUE(clicked.count() == 1 || clicked.wait(5000));
                break;
            }
            case Acao::Cancelar:
                QTest::mouseClick(dialog->B_Sair, Qt::LeftButton);
                break;
            case Acao::Esc:
                // Escape goes to the multi-line field holding focus, and the case still expects
                // the showing to end unconfirmed.
                QTest::keyClick(dialog->edtObservacao, Qt::Key_Escape);
                break;
            case Acao::Fechar:
                dialog->close();
                break;
            }
        });
        EXPECT_EQ(answer.confirmado, c.confirmado);
        EXPECT_EQ(answer.prioridade, QString::fromLatin1(c.valor));
        // Checked for cancelled showings too: the text typed stays in the field after the dialog
        // closes.
        EXPECT_EQ(answer.observacao, c.observacao);
    }
}

TEST_F(PriorityDialogTest, PropertyLineShowsOnlyWhenMoreThanOnePropertyIsOffered)
{
    struct Case {
        const char *name;
        // SQL value tuples put after VALUES. Each nonempty list also gets a row under key 25,
        // which must not count toward the properties offered.
        const char *lista;  // properties under key 26
        bool visivel;
    };
    const Case cases[] = {
        {"none", "", false},
        {"one", "(26, 5)", false},
        {"two", "(26, 5), (26, 31)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that rows from the case before don't add up.
        testDb.exec("DELETE FROM vorna.clausula_in");
        // An empty list inserts nothing and leaves the table empty, as in the "none" case.
        if (*c.lista)
            testDb.exec(std::string("INSERT INTO vorna.clausula_in (chave, numero) VALUES ") + c.lista
                        + ", (25, 7)");
        pergunta([&] {
            // With "one", the rows are (26, 5) and (25, 7): only one under key 26, so the line
            // stays hidden. With "two" there are two, and it shows.
            EXPECT_EQ(dialog->pnlPropriedade->isVisible(), c.visivel);
            db::Query &offered = *dialog->Q_Propriedade;
            // With nothing offered, the combo holds no key; otherwise it starts on the query's
            // first row, with its id as key and its description as text.
            if (offered.isEmpty()) {
                EXPECT_FALSE(dialog->cmbPropriedade->keyValue().isValid());
            } else {
                offered.first();
                // Compared as doubles, since the field is read with asFloat.
                EXPECT_EQ(dialog->cmbPropriedade->keyValue().toDouble(),
                          offered.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asFloat());
                EXPECT_EQ(dialog->cmbPropriedade->text(), offered.fieldByName(QStringLiteral("Descrição"))->asString());
                EXPECT_FALSE(dialog->cmbPropriedade->text().isEmpty());
            }
            dialog->B_Sair->click();
        });
    }
}

TEST_F(PriorityDialogTest, ANamedPropertyTakesThePlaceOfTheList)
{
    testDb.exec("DELETE FROM vorna.clausula_in;"
                "INSERT INTO vorna.clausula_in (chave, numero) VALUES (26, 5), (26, 31)");
    // A property named before the showing: although two properties under key 26 are in the table,
    // the text line replaces the combo.
    dialog->mostraPropriedade(42.0, QStringLiteral("42 - FAZENDA SÃO JOÃO"));
    pergunta([&] {
        EXPECT_TRUE(dialog->pnlPropriedade->isVisible());
        EXPECT_TRUE(dialog->txtPropriedade->isVisible());
        EXPECT_EQ(dialog->txtPropriedade->text(), QStringLiteral("42 - FAZENDA SÃO JOÃO"));
        EXPECT_FALSE(dialog->cmbPropriedade->isVisible());
        dialog->B_Sair->click();
    });
    // Without a named property, the host's list again.
    dialog->mostraPropriedade(QVariant(), QString());
    pergunta([&] {
        EXPECT_TRUE(dialog->cmbPropriedade->isVisible());
        EXPECT_FALSE(dialog->txtPropriedade->isVisible());
        dialog->B_Sair->click();
    });
}

} // namespace
