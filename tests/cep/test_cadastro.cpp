// The postal-code register against the test database: its list, adding, changing and
// deleting codes through its record form with the questions it asks, the municipality's
// number and name, the municipality search, the ordering by column and the printed list.
#include "CadastroFixture.h"

#include "cep/TF_Relatorio_Cep.h"
#include "db/DataSource.h"
#include "report/PageViewer.h"
#include "report/PreviewWindow.h"
#include "report/ReportDocument.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using ceptest::CadastroTest;
using vorna::test::ScriptedDialogs;
using vorna::test::whileModal;

// A code of the kit's tables: RUA CEARÁ, VILA ROSA, in Campo Grande (municipality 1).
const QString kCampoGrande = QStringLiteral("79002-111");

TEST_F(CadastroTest, ListsEveryCodeWithItsStreetAndMunicipality)
{
    // A code whose municipality is gone is still listed, without a name.
    m_testDb.exec("INSERT INTO vorna_fin.cep (cep, logradouro, codigo_cidade) VALUES ('00001-000', 'RUA ÓRFÃ', 999999)");
    TF_CepCadastro &lista = abre();
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Cep"));
    EXPECT_EQ(std::to_string(lista.Q_Cep->recordCount()), contagem());
    EXPECT_EQ(lista.MainTable, lista.Q_Cep);

    posiciona(QStringLiteral("00001-000"));
    EXPECT_EQ(campo("LOGRADOURO"), QStringLiteral("RUA ÓRFÃ"));
    EXPECT_EQ(campo("CIDADE"), QString());
    posiciona(kCampoGrande);
    EXPECT_EQ(campo("CIDADE"), QStringLiteral("CAMPO GRANDE"));
    // The code is typed and shown as five digits, a hyphen and three digits.
    EXPECT_EQ(lista.Q_Cep->fieldByName(QStringLiteral("CEP"))->editMask(), QStringLiteral("00000\\-000;1;_"));

    QStringList titulos;
    for (int c = 0; c < lista.DBGrid1->columnCount(); ++c)
        titulos << lista.DBGrid1->dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{"Cep", "Logradouro", "Cidade"}));
    EXPECT_TRUE(lista.DBGrid1->readOnly());
    EXPECT_TRUE(lista.B_Print->isEnabled());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(CadastroTest, NewCodeTypedInTheRecordFormIsWrittenWithoutDistrict)
{
    ScriptedDialogs dialogs;  // no question
    TF_CepCadastro &lista = abre();
    const std::string antes = contagem();
    naFicha(lista.B_Novo, [&] {
        EXPECT_EQ(ficha().windowTitle(), QStringLiteral("Detalhes Cep"));
        EXPECT_EQ(QApplication::focusWidget(), ficha().DBEdit1);
        // Typed straight away, over the empty mask.
        QTest::keyClicks(ficha().DBEdit1, QStringLiteral("79123456"));
        EXPECT_EQ(ficha().DBEdit1->text(), QStringLiteral("79123-456"));
        digita(ficha().DBEdit2, QStringLiteral("RUA DAS PALMEIRAS"));
        digita(ficha().DBEdit3, QStringLiteral("2"));
        sai(ficha().DBEdit3);
        EXPECT_EQ(ficha().DBText1->text(), QStringLiteral("DOURADOS"));
        ficha().B_Grava->click();
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
    EXPECT_EQ(linha("79123-456"), "RUA DAS PALMEIRAS|2|<null>");
    EXPECT_EQ(std::stoi(contagem()), std::stoi(antes) + 1);
    posiciona(QStringLiteral("79123-456"));
    EXPECT_EQ(campo("CIDADE"), QStringLiteral("DOURADOS"));
    EXPECT_FALSE(lista.Q_Cep->updatesPending());
}

TEST_F(CadastroTest, ChangingTheCodeRewritesThatRowInsteadOfAddingOne)
{
    ScriptedDialogs dialogs;
    TF_CepCadastro &lista = abre();
    const std::string antes = contagem();
    const std::string original = linha("79002-111");
    ASSERT_FALSE(original.empty());
    posiciona(kCampoGrande);
    naFicha(lista.B_Altera, [&] {
        digita(ficha().DBEdit1, QStringLiteral("79002999"));
        // Saved with the cursor still in the municipality: its name is looked up first.
        digita(ficha().DBEdit3, QStringLiteral("3"));
        ficha().B_Grava->click();
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
    EXPECT_EQ(linha("79002-111"), "");
    EXPECT_EQ(linha("79002-999"), "RUA CEARÁ|3|VILA ROSA");
    EXPECT_EQ(contagem(), antes);
    posiciona(QStringLiteral("79002-999"));
    EXPECT_EQ(campo("CIDADE"), QStringLiteral("TRÊS LAGOAS"));
}

TEST_F(CadastroTest, TitleClickOrdersByThatColumnAndTheNextClickReverses)
{
    TF_CepCadastro &lista = abre();
    const std::string primeiro = scalar("SELECT min(cep) FROM vorna_fin.cep");
    const std::string ultimo = scalar("SELECT max(cep) FROM vorna_fin.cep");
    QHeaderView *titulos = lista.DBGrid1->horizontalHeader();
    const QPoint noCep(titulos->sectionViewportPosition(0) + titulos->sectionSize(0) / 2, titulos->height() / 2);
    for (const std::string &esperado : {primeiro, ultimo, primeiro}) {
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, noCep);
        lista.Q_Cep->first();
        EXPECT_EQ(campo("CEP").toStdString(), esperado);
    }
    EXPECT_EQ(std::to_string(lista.Q_Cep->recordCount()), contagem());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(CadastroTest, DeletingAsksFirstAndOnlyYesDeletes)
{
    const struct {
        ui::MsgButton resposta;
        bool excluido;
    } casos[] = {{ui::MsgButton::No, false}, {ui::MsgButton::Yes, true}};
    TF_CepCadastro &lista = abre();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.excluido ? "Yes" : "No");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(caso.resposta, QStringLiteral("Deseja excluir registro?"));
        posiciona(kCampoGrande);
        lista.B_Exclui->click();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Confirmation);
        EXPECT_EQ(dialogs.calls()[0].buttons, ui::MsgButton::Yes | ui::MsgButton::No);
        EXPECT_EQ(linha("79002-111").empty(), caso.excluido);
        EXPECT_EQ(lista.Q_Cep->locate(QStringLiteral("CEP"), kCampoGrande), !caso.excluido);
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

// A code the server refuses (one that exists, none at all): the error reaches the error
// form, the record form stays open with what was typed, and giving up writes nothing.
TEST_F(CadastroTest, ACodeTheServerRefusesKeepsTheFormOpenWithTheTypedValues)
{
    const struct {
        const char *codigo;
        const char *sqlState;
    } casos[] = {{"79002111", "23505"}, {"", "23502"}};
    TF_CepCadastro &lista = abre();
    const std::string antes = contagem();
    const std::string original = linha("79002-111");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        m_errors.clear();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        naFicha(lista.B_Novo, [&] {
            digita(ficha().DBEdit1, QString::fromUtf8(caso.codigo));
            digita(ficha().DBEdit2, QStringLiteral("OUTRA RUA"));
            ficha().B_Grava->click();
            ASSERT_EQ(m_errors.size(), 1);
            EXPECT_TRUE(m_errors[0].startsWith(QString::fromUtf8(caso.sqlState))) << m_errors[0].toStdString();
            EXPECT_TRUE(ficha().isVisible());
            // Back in edit, the new row still pending, to be corrected or given up.
            EXPECT_EQ(lista.Q_Cep->state(), db::DataSetState::Edit);
            EXPECT_TRUE(lista.Q_Cep->updatesPending());
            EXPECT_EQ(ficha().DBEdit2->text(), QStringLiteral("OUTRA RUA"));
            // Leaving it: the question, and No discards the new row.
            ficha().B_Sair->click();
        });
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(linha("79002-111"), original);
        EXPECT_EQ(contagem(), antes);
        EXPECT_FALSE(lista.Q_Cep->updatesPending());
        EXPECT_EQ(std::to_string(lista.Q_Cep->recordCount()), antes);
    }
}

TEST_F(CadastroTest, AnIncompleteCodeIsRefusedOnLeavingAndOnSavingAndStaysAsTyped)
{
    TF_CepCadastro &lista = abre();
    const std::string antes = contagem();
    ScriptedDialogs dialogs;  // no question
    naFicha(lista.B_Novo, [&] {
        digita(ficha().DBEdit2, QStringLiteral("RUA CURTA"));
        digita(ficha().DBEdit1, QStringLiteral("7912345"));
        // Leaving the code: refused, naming it; the focus stays on it with what was typed.
        sai(ficha().DBEdit1);
        ASSERT_EQ(m_errors.size(), 1) << m_errors.join('\n').toStdString();
        EXPECT_EQ(m_errors[0].trimmed(), QStringLiteral("Cep incompleto"));
        EXPECT_EQ(QApplication::focusWidget(), ficha().DBEdit1);
        EXPECT_EQ(ficha().DBEdit1->displayText(), QStringLiteral("79123-45_"));
        // Saving: refused the same way; the record stays in edit with the typed values.
        ficha().B_Grava->click();
        ASSERT_EQ(m_errors.size(), 2) << m_errors.join('\n').toStdString();
        EXPECT_EQ(m_errors[1].trimmed(), QStringLiteral("Cep incompleto"));
        EXPECT_TRUE(ficha().isVisible());
        EXPECT_TRUE(lista.Q_Cep->isEditing());
        EXPECT_EQ(ficha().DBEdit1->displayText(), QStringLiteral("79123-45_"));
        EXPECT_EQ(ficha().DBEdit2->text(), QStringLiteral("RUA CURTA"));
        // The whole code typed, it saves.
        digita(ficha().DBEdit1, QStringLiteral("79123456"));
        ficha().B_Grava->click();
    });
    EXPECT_EQ(m_errors.size(), 2) << m_errors.join('\n').toStdString();
    EXPECT_EQ(linha("79123-456"), "RUA CURTA||<null>");
    EXPECT_EQ(contagem(), std::to_string(std::stoi(antes) + 1));
}

TEST_F(CadastroTest, LeavingWithChangesAsksWhetherToSave)
{
    const struct {
        ui::MsgButton resposta;
        const char *gravado;
    } casos[] = {
        {ui::MsgButton::No, "RUA MARECHAL DEODORO"},
        {ui::MsgButton::Yes, "AVENIDA NOVA"},
    };
    TF_CepCadastro &lista = abre();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.gravado);
        m_testDb.exec("UPDATE vorna_fin.cep SET logradouro = 'RUA MARECHAL DEODORO' WHERE cep = '79002-111'");
        lista.Q_Cep->close();
        lista.Q_Cep->open();
        ScriptedDialogs dialogs;
        // Cancel first: the form stays, with the typed street.
        dialogs.answerMessage(ui::MsgButton::Cancel, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        dialogs.answerMessage(caso.resposta, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        posiciona(kCampoGrande);
        naFicha(lista.B_Altera, [&] {
            digita(ficha().DBEdit2, QStringLiteral("AVENIDA NOVA"));
            ficha().B_Sair->click();
            EXPECT_TRUE(ficha().isVisible());
            EXPECT_EQ(ficha().DBEdit2->text(), QStringLiteral("AVENIDA NOVA"));
            ficha().B_Sair->click();
        });
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(linha("79002-111"), std::string(caso.gravado) + "|1|VILA ROSA");
        EXPECT_EQ(campo("LOGRADOURO"), QString::fromUtf8(caso.gravado));
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(CadastroTest, LeavingTheMunicipalityNumberShowsItsName)
{
    const struct {
        const char *numero;
        const char *nome;
    } casos[] = {{"3", "TRÊS LAGOAS"}, {"999999", ""}, {"", ""}, {"4", "CORUMBÁ"}};
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No);
    TF_CepCadastro &lista = abre();
    posiciona(kCampoGrande);
    naFicha(lista.B_Altera, [&] {
        for (const auto &caso : casos) {
            SCOPED_TRACE(caso.numero);
            digita(ficha().DBEdit3, QString::fromUtf8(caso.numero));
            sai(ficha().DBEdit3);
            EXPECT_EQ(campo("CIDADE"), QString::fromUtf8(caso.nome));
            EXPECT_EQ(ficha().DBText1->text(), QString::fromUtf8(caso.nome));
        }
        ficha().B_Sair->click();
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(CadastroTest, MunicipalitySearchFillsNumberAndNameAndCancelledChangesNothing)
{
    ScriptedDialogs dialogs;
    TF_CepCadastro &lista = abre();
    posiciona(kCampoGrande);
    QString consulta;
    naFicha(lista.B_Altera, [&] {
        // F3 in the number: search by name, the first hit chosen.
        ficha().DBEdit3->setFocus(Qt::TabFocusReason);
        whileModal(F_PesquisaGlobal2, [&] { QTest::keyClick(ficha().DBEdit3, Qt::Key_F3); }, [&] {
            consulta = F_PesquisaGlobal2->Query->sql().text();
            EXPECT_EQ(F_PesquisaGlobal2->ComboBox1->currentText(), QStringLiteral("Descrição"));
            F_PesquisaGlobal2->Word_Search->setText(QStringLiteral("CORUMB"));
            F_PesquisaGlobal2->B_Pesquisa->click();
            F_PesquisaGlobal2->B_OK->click();
        });
        EXPECT_EQ(campo("CODIGO_CIDADE"), QStringLiteral("4"));
        EXPECT_EQ(campo("CIDADE"), QStringLiteral("CORUMBÁ"));
        EXPECT_EQ(ficha().focusWidget(), ficha().DBEdit3);

        // The button, cancelled.
        whileModal(F_PesquisaGlobal2, [&] { ficha().b_cep->click(); }, [&] { F_PesquisaGlobal2->B_Cancela->click(); });
        EXPECT_EQ(campo("CODIGO_CIDADE"), QStringLiteral("4"));
        EXPECT_EQ(campo("CIDADE"), QStringLiteral("CORUMBÁ"));
        ficha().B_Grava->click();
    });
    EXPECT_TRUE(consulta.contains(QStringLiteral("from vorna_fin.cidade"))) << consulta.toStdString();
    EXPECT_EQ(linha("79002-111"), "RUA CEARÁ|4|VILA ROSA");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(CadastroTest, DoubleClickOnARowOpensItForChange)
{
    ScriptedDialogs dialogs;
    TF_CepCadastro &lista = abre();
    posiciona(kCampoGrande);
    const QModelIndex celula = lista.DBGrid1->model()->index(lista.Q_Cep->recNo() - 1, 0);
    const QRect caixa = lista.DBGrid1->visualRect(celula);
    bool aberta = false;
    whileModal(&ficha(), [&] { QTest::mouseDClick(lista.DBGrid1->viewport(), Qt::LeftButton, {}, caixa.center()); },
               [&] {
                   aberta = true;
                   EXPECT_EQ(lista.Q_Cep->state(), db::DataSetState::Edit);
                   EXPECT_EQ(ficha().DBEdit1->text(), kCampoGrande);
                   ficha().B_Sair->click();
               });
    EXPECT_TRUE(aberta);
}

// The codes of the printed list, page after page.
QStringList codigosImpressos(report::Report &relatorio)
{
    QStringList codigos;
    for (const report::Page &pagina : relatorio.layoutAll())
        for (const report::PageItem *item : pagina.itemsNamed(QStringLiteral("QRDBText1")))
            codigos << item->text;
    return codigos;
}

TEST_F(CadastroTest, PrintedListHasOneLinePerRowInTheListsOrder)
{
    TF_CepCadastro &lista = abre();
    // By municipality, as a title click orders the list.
    lista.Q_Cep->close();
    lista.Q_Cep->sql().append(QStringLiteral("ORDER BY \"CIDADE\" DESC, \"CEP\""));
    lista.Q_Cep->open();
    QStringList naLista;
    QString primeiraCidade;
    for (lista.Q_Cep->first(); !lista.Q_Cep->eof(); lista.Q_Cep->next()) {
        if (naLista.isEmpty())
            primeiraCidade = campo("CIDADE");
        naLista << campo("CEP");
    }
    posiciona(kCampoGrande);

    TF_Relatorio_Cep relatorio(lista.Q_Cep);
    EXPECT_EQ(codigosImpressos(relatorio), naLista);
    const std::vector<report::Page> paginas = relatorio.layoutAll();
    ASSERT_FALSE(paginas.empty());
    const QString primeira = paginas.front().text();
    EXPECT_TRUE(primeira.contains(QStringLiteral("Cep"))) << primeira.toStdString();
    EXPECT_TRUE(primeira.contains(QStringLiteral("Cidade")));
    EXPECT_EQ(paginas.front().itemsNamed(QStringLiteral("QRLabel1")).at(0)->text, QStringLiteral("Cep"));
    EXPECT_EQ(paginas.front().itemsNamed(QStringLiteral("QRDBText2")).at(0)->text, primeiraCidade);
    // The list is where it was.
    EXPECT_EQ(campo("CEP"), kCampoGrande);

    // "&Imprime" previews the same list.
    QString titulo, texto;
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(janela);
        titulo = janela->windowTitle();
        if (const report::Page *pagina = janela->document()->page(0))
            texto = pagina->text();
        janela->reject();
    });
    lista.B_Print->click();
    EXPECT_EQ(titulo, QStringLiteral("Visualização"));
    EXPECT_TRUE(texto.contains(naLista.first())) << texto.toStdString();

    // A filtered list prints only its rows.
    lista.AplicaFiltro(QStringLiteral("\"CIDADE\" = 'DOURADOS'"));
    QStringList filtrada;
    for (lista.Q_Cep->first(); !lista.Q_Cep->eof(); lista.Q_Cep->next())
        filtrada << campo("CEP");
    EXPECT_EQ(std::to_string(filtrada.size()), scalar("SELECT count(*) FROM vorna_fin.cep WHERE codigo_cidade = 2"));
    TF_Relatorio_Cep filtrado(lista.Q_Cep);
    EXPECT_EQ(codigosImpressos(filtrado), filtrada);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

} // namespace
