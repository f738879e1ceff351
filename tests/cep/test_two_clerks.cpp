// Two clerks on the postal-code register: the other commits on his own connection between
// this list's reading and its save. What he wrote is never overwritten unseen, a code he
// deleted is not found, and his change to another code does not stand in the way.
#include "CadastroFixture.h"

#include <QCoreApplication>

namespace {

using ceptest::CadastroTest;
using vorna::test::ScriptedDialogs;

const QString kOutroAlterou = QStringLiteral("Outro usuário alterou este registro depois que você o abriu");
const QString kNaoEncontrado = QStringLiteral("O registro não foi encontrado");

class TwoClerks : public CadastroTest {
protected:
    void SetUp() override
    {
        CadastroTest::SetUp();
        m_testDb.exec("INSERT INTO vorna_fin.cep (cep, logradouro, codigo_cidade) VALUES "
                      "('79999-001', 'RUA UM', 1), ('79999-002', 'RUA DOIS', 1)");
        abre();
    }
    void outroEscrivao(const std::string &sql) { m_testDb.exec(sql); }
};

TEST_F(TwoClerks, AnotherClerksStreetIsNotOverwrittenAndTheClerkKeepsWhatHeTyped)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kOutroAlterou);
    dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    posiciona(QStringLiteral("79999-001"));
    naFicha(m_lista->B_Altera, [&] {
        outroEscrivao("UPDATE vorna_fin.cep SET logradouro = 'AVENIDA DO OUTRO' WHERE cep = '79999-001'");
        digita(ficha().DBEdit3, QStringLiteral("2"));
        sai(ficha().DBEdit3);
        ficha().B_Grava->click();
        // Back to the form with what he typed.
        EXPECT_TRUE(ficha().isVisible());
        EXPECT_EQ(ficha().DBEdit3->text(), QStringLiteral("2"));
        ficha().B_Sair->click();
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_GE(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("Suas alterações: Cidade.")))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(linha("79999-001"), "AVENIDA DO OUTRO|1|<null>");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(TwoClerks, ACodeDeletedMeanwhileIsNotFoundAndReloadingTakesItOffTheList)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kNaoEncontrado);
    posiciona(QStringLiteral("79999-001"));
    naFicha(m_lista->B_Altera, [&] {
        outroEscrivao("DELETE FROM vorna_fin.cep WHERE cep = '79999-001'");
        digita(ficha().DBEdit2, QStringLiteral("RUA NOVA"));
        ficha().B_Grava->click();
        QCoreApplication::processEvents();  // the form leaves: its record is gone
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(linha("79999-001"), "");
    EXPECT_FALSE(m_lista->Q_Cep->locate(QStringLiteral("CEP"), QStringLiteral("79999-001")));
    EXPECT_FALSE(m_lista->Q_Cep->updatesPending());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(TwoClerks, DeletingACodeAnotherClerkChangedIsRefusedUntilReloaded)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    dialogs.answerMessage(ui::MsgButton::Yes, kOutroAlterou);
    outroEscrivao("UPDATE vorna_fin.cep SET logradouro = 'AVENIDA DO OUTRO' WHERE cep = '79999-001'");
    posiciona(QStringLiteral("79999-001"));
    m_lista->B_Exclui->click();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(linha("79999-001"), "AVENIDA DO OUTRO|1|<null>");
    // Reloaded, the list shows the other's street; deleting it now goes through.
    posiciona(QStringLiteral("79999-001"));
    EXPECT_EQ(campo("LOGRADOURO"), QStringLiteral("AVENIDA DO OUTRO"));
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    m_lista->B_Exclui->click();
    EXPECT_EQ(linha("79999-001"), "");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(TwoClerks, AnotherClerksChangeToAnotherCodeDoesNotStandInTheWay)
{
    ScriptedDialogs dialogs;  // no question
    posiciona(QStringLiteral("79999-001"));
    naFicha(m_lista->B_Altera, [&] {
        outroEscrivao("UPDATE vorna_fin.cep SET logradouro = 'AVENIDA DO OUTRO', bairro = 'CENTRO' "
                      "WHERE cep IN ('79999-002')");
        outroEscrivao("UPDATE vorna_fin.cep SET bairro = 'CENTRO' WHERE cep = '79999-001'");
        digita(ficha().DBEdit2, QStringLiteral("RUA NOVA"));
        ficha().B_Grava->click();
    });
    EXPECT_EQ(linha("79999-001"), "RUA NOVA|1|CENTRO");
    EXPECT_EQ(linha("79999-002"), "AVENIDA DO OUTRO|1|CENTRO");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

} // namespace
