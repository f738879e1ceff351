// The road of a new property, typed through the widgets: the rancher by code in the list, a
// new row, the fields, the postal code completed from the local tables, the first distance
// (which saves the property) and "&Grava", the list showing its distance; and the tool bar's
// refusal without a distance.
#include "DetailFixture.h"

#include "property/PropertyDistancesTab.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"

#include <QAbstractButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;
const QString kSemDistancia = QStringLiteral("É necessário informar a distância da propriedade rural");

class RoadTest : public DetailTest {
protected:
    // Types a cell of the distance grid and moves on with Enter.
    static void celula(ui::DBGrid *grid, int column, const QString &text)
    {
        grid->setCurrentColumn(column);
        QTest::keyClicks(grid, text.left(1));
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(RoadTest, NewPropertyIsStoredOnceWithItsDistanceAndDefaults)
{
    ScriptedDialogs dialogs;  // the road asks nothing
    const std::string entidade = scalar("SELECT id_entidade FROM vorna_ven.entidade WHERE codigo_entidade = 9");
    const std::string logradouro = scalar("SELECT logradouro FROM vorna_fin.cep WHERE cep = '79002-111'");
    escolhePecuarista(kPecuarista);
    naFicha(0, [&] {
        preencheDadosGerais(QStringLiteral("fazenda do caminho"));
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        EXPECT_EQ(field("Endereço"), QString::fromStdString(logradouro));

        mostra(form->Distancias);
        auto *adiciona = form->findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"));
        ASSERT_NE(adiciona, nullptr);
        adiciona->click();
        ui::DBGrid *grid = form->Distancias->DBGrid2;
        celula(grid, 0, QStringLiteral("1"));
        celula(grid, 2, QStringLiteral("10"));
        celula(grid, 3, QStringLiteral("5"));
        form->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.calls().size(), 0u) << dialogs.texts().join(QLatin1Char('\n')).toStdString();

    const std::string where = " FROM vorna_pec.propriedade_rural WHERE descricao = 'FAZENDA DO CAMINHO'";
    ASSERT_EQ(scalar("SELECT count(*)" + where), "1");
    EXPECT_EQ(scalar("SELECT concat_ws('|', id_entidade, cep, endereco, numero, bairro, inscricao_produtor, "
                     "aliquota_funrural)" + where),
              entidade + "|79002-111|" + logradouro + "|120|ZONA RURAL|ISENTO|2.50");
    EXPECT_EQ(scalar("SELECT concat_ws('|', habilitado_ue, tipo_estabelecimento, criacao_alimentacao, tipos_rocada, "
                     "destino_animal_morto)" + where),
              "0|C|I|M|C");
    EXPECT_EQ(scalar("SELECT concat_ws('|', curral_apartacao + embarcadouro + conchos + insumos + silos + "
                     "maquinas_equipamento + dejetos + suinocultura + brete_contentacao + instalacao_confinamento + "
                     "balanca + farmacia_veterinaria + fabrica_racao + escritorio + coletores_lixo + avicultura, "
                     "pecuaria_cria + pecuaria_recria + pecuaria_engorda + pecuaria_leite)" + where),
              "0|0");
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws('|', codigo_empresa, distancia_asfalto, distancia_terra), ',') "
                     "FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = "
                     "(SELECT id_propriedade_rural" + where + ")"),
              "1|10.00|5.00");
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural"), "41");
    // The list shows the new property with the distance the server sums for it.
    EXPECT_EQ(field("Nome"), QStringLiteral("FAZENDA DO CAMINHO"));
    EXPECT_EQ(list->MainTable->fieldByName(QStringLiteral("Distancia KM"))->asFloat(), 15);
}

TEST_F(RoadTest, NewPropertyIsNotSavedThroughTheToolBarWithoutADistance)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, kSemDistancia);
    dialogs.answerMessage(ui::MsgButton::OK, kSemDistancia);
    escolhePecuarista(kPecuarista);
    naFicha(0, [&] {
        preencheDadosGerais(QStringLiteral("FAZENDA SEM DISTANCIA"));
        form->B_Grava->click();
        EXPECT_TRUE(form->isVisible());
        form->B_Novo->click();
        EXPECT_TRUE(form->isVisible());
        form->reject();
    });
    ASSERT_EQ(dialogs.calls().size(), 2u);
    for (const auto &call : dialogs.calls())
        EXPECT_EQ(call.type, ui::MsgType::Warning);
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural"), "40");
}

} // namespace
