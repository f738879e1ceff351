// Leaving the record form: opening a property changes nothing, every way out of a row the
// list's validation refuses reaches the save question, and a close asked for while the form
// is already asking leaves it open and usable.
#include "DetailFixture.h"

#include <QCloseEvent>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

// Rancher 9's properties: 31 without a CNPJ, with a postal code the local tables know.
constexpr int kPecuarista = 9;
constexpr double kPropriedade = 31;

enum class Saida { BotaoSair, Esc, CaixaFechar };

const char *nome(Saida saida)
{
    switch (saida) {
    case Saida::BotaoSair:
        return "the \"&Sair\" button";
    case Saida::Esc:
        return "Esc";
    case Saida::CaixaFechar:
        return "the window's close box";
    }
    return "";
}

// The window manager's close box: a close request to the form's window.
void caixaFechar(QWidget *form)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(form->windowHandle(), &close);
}

void deixa(TF_PropriedadeRuralDetalhe *form, Saida saida)
{
    switch (saida) {
    case Saida::BotaoSair:
        QTest::mouseClick(form->B_Sair, Qt::LeftButton);
        break;
    case Saida::Esc:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Saida::CaixaFechar:
        caixaFechar(form);
        break;
    }
}

// Answers from the script, running `duranteAPergunta` once while the next question is up.
class DialogsComAcao : public ScriptedDialogs {
public:
    ui::MsgButton messageDlg(const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                             ui::MsgButton defaultButton) override
    {
        if (auto acao = std::exchange(duranteAPergunta, nullptr))
            acao();
        return ScriptedDialogs::messageDlg(text, type, buttons, defaultButton);
    }
    std::function<void()> duranteAPergunta;
};

class LeavingTest : public DetailTest {
protected:
    std::string cnpj() const
    {
        return scalar("SELECT coalesce(cnpj_propriedade, '<null>') FROM vorna_pec.propriedade_rural "
                      "WHERE id_propriedade_rural = 31");
    }
    std::string propriedades() const
    {
        return scalar("SELECT count(*) FROM vorna_pec.propriedade_rural");
    }
    void listaIntacta()
    {
        EXPECT_EQ(list->MainTable->state(), db::DataSetState::Browse);
        EXPECT_FALSE(list->MainTable->updatesPending());
    }
};

TEST_F(LeavingTest, OpeningAPropertyMarksNothingChanged)
{
    // 31 has no CNPJ, 11 has one: the masked edits show them without writing them back, also
    // when the clerk walks through every control of the first tab.
    const struct {
        int pecuarista;
        double propriedade;
        Saida saida;
        int tabs;
    } cases[] = {
        {kPecuarista, kPropriedade, Saida::Esc, 0},
        {kPecuarista, kPropriedade, Saida::BotaoSair, 0},
        {kPecuarista, kPropriedade, Saida::CaixaFechar, 0},
        {21, 11, Saida::Esc, 0},
        {21, 11, Saida::Esc, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.propriedade)) + ", " + std::to_string(c.tabs) + " tabs, " + nome(c.saida));
        ScriptedDialogs dialogs;  // no question is answered
        escolhePecuarista(c.pecuarista);
        naFicha(c.propriedade, [&] {
            for (int i = 0; i < c.tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            deixa(form, c.saida);
            EXPECT_FALSE(form->isVisible());
        });
        EXPECT_EQ(dialogs.texts().join(QStringLiteral(" | ")).toStdString(), "");
        listaIntacta();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LeavingTest, EveryWayOutOfARefusedRowReachesTheSaveQuestionAndNoDiscards)
{
    const std::string cnpjAntes = cnpj();
    const std::string antes = propriedades();
    for (bool novo : {false, true}) {
        for (Saida saida : {Saida::BotaoSair, Saida::Esc, Saida::CaixaFechar}) {
            SCOPED_TRACE(std::string(novo ? "an untouched new row, " : "a CNPJ the server refuses, ") + nome(saida));
            ScriptedDialogs dialogs;
            dialogs.answerMessage(ui::MsgButton::No, TF_DetailGrid5::IDS_1());
            escolhePecuarista(kPecuarista);
            naFicha(novo ? 0 : kPropriedade, [&] {
                if (!novo) {
                    digita(form->edtCNPJProdutor, QStringLiteral("11111111111111"));
                    sai(form->edtCNPJProdutor);
                }
                deixa(form, saida);
                EXPECT_FALSE(form->isVisible());
            });
            EXPECT_EQ(dialogs.texts().join(QStringLiteral(" | ")).toStdString(), TF_DetailGrid5::IDS_1().toStdString());
            listaIntacta();
            EXPECT_EQ(list->MainTable->fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"))->asString().toStdString(), "");
        }
    }
    EXPECT_EQ(cnpj(), cnpjAntes);
    EXPECT_EQ(propriedades(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LeavingTest, ACloseBoxWhileTheSaveQuestionIsUpLeavesTheFormUsable)
{
    for (Saida primeira : {Saida::Esc, Saida::CaixaFechar}) {
        SCOPED_TRACE(nome(primeira));
        DialogsComAcao dialogs;
        dialogs.answerMessage(ui::MsgButton::Cancel, TF_DetailGrid5::IDS_1());
        dialogs.answerMessage(ui::MsgButton::No, TF_DetailGrid5::IDS_1());
        escolhePecuarista(kPecuarista);
        naFicha(kPropriedade, [&] {
            digita(form->edtCNPJProdutor, QStringLiteral("11111111111111"));
            sai(form->edtCNPJProdutor);
            dialogs.duranteAPergunta = [&] { caixaFechar(form); };
            deixa(form, primeira);
            // Cancel: the form is still there, on screen and answering.
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(form->isVisible());
            ASSERT_NE(form->windowHandle(), nullptr);
            EXPECT_NE(form->windowHandle()->handle(), nullptr) << "the form's window is gone";
            EXPECT_TRUE(form->windowHandle()->isVisible());
            EXPECT_EQ(form->edtCNPJProdutor->text(), QStringLiteral("11.111.111/1111-11"));
            deixa(form, Saida::Esc);
            EXPECT_FALSE(form->isVisible());
        });
        EXPECT_EQ(dialogs.pending(), 0u);
        listaIntacta();
        // The list opens the form again.
        bool reaberta = false;
        naFicha(kPropriedade, [&] {
            reaberta = form->isVisible();
            deixa(form, Saida::Esc);
        });
        EXPECT_TRUE(reaberta);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A postal code the local tables no longer hold, stored long ago, does not keep the clerk in a
// property they only looked at; one they type is still checked as the form closes.
TEST_F(LeavingTest, AStoredPostalCodeTheTablesLackDoesNotKeepTheClerkIn)
{
    testDb->exec("UPDATE vorna_pec.propriedade_rural SET cep = '99999-999' WHERE id_propriedade_rural = 31");
    for (Saida saida : {Saida::BotaoSair, Saida::Esc, Saida::CaixaFechar}) {
        SCOPED_TRACE(nome(saida));
        ScriptedDialogs dialogs;  // no message at all
        escolhePecuarista(kPecuarista);
        naFicha(kPropriedade, [&] {
            deixa(form, saida);
            EXPECT_FALSE(form->isVisible());
        });
        EXPECT_EQ(dialogs.texts().join(QStringLiteral(" | ")).toStdString(), "");
        listaIntacta();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
