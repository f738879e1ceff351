// The three property reports printed to PDF on the fixture and read back: titles, the range
// line, one group per rancher, every property's values in order, the footer; the route memo
// pushing the rest of its block down; and pictures of the pages.
#include "PdfText.h"
#include "ReportFixture.h"

#include "property/TF_RPropriedadeRural.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "ui/NumEdit.h"
#include "ui/data/DBRadioGroup.h"


#include <algorithm>
#include <cmath>

namespace {

using reporttest::ReportTest;

// The range line printed under each report's title for 9001 to 9003.
const QString kIntervalo =
    QStringLiteral("Pecuarista :   9001 - ANTÔNIO CARLOS PRADO até 9003 - CARLOS EDUARDO NUNES");
// Group headers, one per rancher, in code order.
const QString kGrupo1 = QStringLiteral("Pecuarista 9001 - ANTÔNIO CARLOS PRADO");
const QString kGrupo2 = QStringLiteral("Pecuarista 9002 - BEATRIZ MOURA LIMA");
const QString kGrupo3 = QStringLiteral("Pecuarista 9003 - CARLOS EDUARDO NUNES");

// The same fixture pattern as the form test: a new form after the base setup, and released before
// the base teardown.
class ReportPdfTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        form = std::make_unique<TF_RPropriedadeRural>();
    }
    void TearDown() override
    {
        form.reset();
        ReportTest::TearDown();
    }

    // The report of that level for the range, written through the engine's PDF output.
    QString printToPdf(int nivel, double inicial, double final)
    {
        form->edtPecuaristaInicial->setValue(inicial);
        form->edtPecuaristaFinal->setValue(final);
        form->rgImprimir->setItemIndex(nivel);
        const QString pdf = outputFile(QStringLiteral("relatorio%1.pdf").arg(nivel));
        const bool ok = ui::guarded([&] { form->PreparaRelatorio().exportPdf(pdf); });
        EXPECT_TRUE(ok) << m_errors.join(QLatin1Char('\n')).toStdString();
        return pdf;
    }

    std::unique_ptr<TF_RPropriedadeRural> form;
};

TEST_F(ReportPdfTest, EachReportPrintsTitleRangeGroupsAndValuesInOrder)
{
    // The footer prints the database session user, so the expected name is read from the same
    // connection.
    const QString usuario = QString::fromStdString(m_testDb->scalar("SELECT session_user"));
    const QStringList rodape{QStringLiteral("QUORVIX Software"), QStringLiteral("Usuário:"), usuario,
                             QStringLiteral("Emissão:"), QStringLiteral("Página:")};
    struct Case {
        int nivel;
        QStringList inOrder;
    };
    // For each level, texts that must appear in this order. Level 0 is a table with one row per
    // property. Levels 1 and 2 print labelled blocks, and level 2 adds the facilities and the
    // raising data.
    const std::vector<Case> cases{
        {0,
         {QStringLiteral("Propriedades Rurais - Dados Gerais"), kIntervalo, QStringLiteral("Inscrição Produto"),
          QStringLiteral("Nome"), QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Distância KM"),
          kGrupo1, QStringLiteral("ISENTO FAZENDA BOA VISTA 0,00"),
          QStringLiteral("283456789 FAZENDA SANTA LUZIA CAMPO GRANDE MS 150,50"), kGrupo2,
          QStringLiteral("283450001 SÍTIO RECANTO DOURADOS MS 18,00"), kGrupo3,
          QStringLiteral("283450002 ESTÂNCIA TRÊS IRMÃOS TRÊS LAGOAS MS 0,00")}},
        {1,
         {QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares"), kIntervalo, kGrupo1,
          QStringLiteral("Nome: FAZENDA BOA VISTA"), QStringLiteral("Endereço: ESTRADA DO BURITI Nro: S/N"),
          QStringLiteral("Bairro: SEM BAIRRO"), QStringLiteral("Cidade:"), QStringLiteral("UF:"),
          QStringLiteral("Cep: 99999-999"), QStringLiteral("Inscrição Produtor: ISENTO Telefone:"),
          QStringLiteral("Roteiro: Curto."), QStringLiteral("Alíquota Desconto: 1,50 Habilitada U.E.: Não"),
          QStringLiteral("Área: 20,000 Tipo Estabelecimento: Criação"),
          QStringLiteral("Classificação Produtor: Arrendatário"), QStringLiteral("Nome: FAZENDA SANTA LUZIA"),
          QStringLiteral("Endereço: RODOVIA BR 163 KM 12 Nro: 12A"), QStringLiteral("Bairro: ZONA RURAL"),
          QStringLiteral("Cidade: CAMPO GRANDE UF: MS Cep: 79002-000"),
          QStringLiteral("Inscrição Produtor: 283456789 Telefone: (67) 3321-4455"),
          QStringLiteral("Distância Asfaltada: 120,50 Distância Terra: 30,00 Distância Total: 150,50"),
          QStringLiteral("Roteiro: Trecho 1:"), QStringLiteral("FIMDOROTEIRO"),
          QStringLiteral("Observação: Gado nelore de corte."),
          QStringLiteral("Alíquota Desconto: 2,30 Habilitada U.E.: Sim"),
          QStringLiteral("NIRF: NIRF123 INCRA: INCRA456"),
          QStringLiteral("Área: 1.534,750 Tipo Estabelecimento: Confinamento"),
          QStringLiteral("Latitude: -20.4697 Longitude: -54.6201"), QStringLiteral("Município Próximo: JARAGUARI"),
          QStringLiteral("Acesso a Propriedade: Estrada de terra após o posto"),
          QStringLiteral("Classificação Produtor: Proprietário"), QStringLiteral("Cad Ambiental Rural: MS-5002704-CAR1"),
          QStringLiteral("N. Título Propriedade: TIT-778"), kGrupo2, QStringLiteral("Nome: SÍTIO RECANTO"), kGrupo3,
          QStringLiteral("Nome: ESTÂNCIA TRÊS IRMÃOS")}},
        {2,
         {QStringLiteral("Propriedades Rurais - Todas as Informações"), kIntervalo, kGrupo1,
          QStringLiteral("Nome: FAZENDA BOA VISTA"), QStringLiteral("Nome: FAZENDA SANTA LUZIA"),
          QStringLiteral("FIMDOROTEIRO"), QStringLiteral("N. Título Propriedade: TIT-778"),
          QStringLiteral("Curral de Apartação: Sim Depósito de Dejetos: Sim Farmácia Veterinária: Não"),
          QStringLiteral("Embarcadouro: Não Suinocultura: Não Fábrica de Ração: Sim"),
          QStringLiteral("Conchos p/ Suplementação: Sim Brete de Contentação: Sim Escritório: Não"),
          QStringLiteral("Depósito para Insumos: Não Instalação para Confinamento: Não Coletores de Lixo: Sim"),
          QStringLiteral("Silos: Sim Balança: Sim Avicultura: Não"), QStringLiteral("Máquinas e Equipamentos: Não"),
          QStringLiteral("Cria: Sim Recria: Não Engorda: Sim Leite: Não"),
          QStringLiteral("Criação e Alimentação: Semi-Intensivo"), QStringLiteral("Pastagem: Brachiaria brizantha"),
          QStringLiteral("Tipos de Aguada: Represa e açude"), QStringLiteral("Tipos de Roçada: Herbicida"),
          QStringLiteral("Destino Animais Mortos: Outros - COMPOSTAGEM"), kGrupo2,
          QStringLiteral("Nome: SÍTIO RECANTO"), QStringLiteral("Cria: Sim Recria: Sim Engorda: Sim Leite: Sim"),
          QStringLiteral("Criação e Alimentação: Extensivo"), QStringLiteral("Tipos de Roçada: Mecânica"),
          QStringLiteral("Destino Animais Mortos: Enterramento"), kGrupo3,
          QStringLiteral("Nome: ESTÂNCIA TRÊS IRMÃOS"), QStringLiteral("Tipos de Roçada: Outros")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "relatório " << c.nivel);
        const QString pdf = printToPdf(c.nivel, 9001, 9003);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_EQ(reporttest::missingInOrder(text, c.inOrder), QString()) << text.toStdString();
        EXPECT_EQ(reporttest::missingInOrder(text, rodape), QString()) << text.toStdString();
        // Each rancher's group once on a page (named again on a page its properties go on to);
        // the rancher without a rancher row never.
        for (const QString &page : text.split(QLatin1Char('\f'))) {
            for (const QString &grupo : {kGrupo1, kGrupo2, kGrupo3})
                EXPECT_LE(reporttest::simplified(page).count(grupo), 1) << page.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("FAZENDA ESQUECIDA")));
        // Rancher 9004 has properties but no rancher row, and it appears in no report.
        EXPECT_FALSE(text.contains(QStringLiteral("DIRCEU")));
        // Page pictures of each level's PDF, under a name with the level.
        pictures(pdf, QStringLiteral("relatorio%1").arg(c.nivel));
    }
}

TEST_F(ReportPdfTest, LongRoutePushesTheRestOfItsBlockDown)
{
    using reporttest::Word;
    // Only levels 1 and 2 print the route; the level-0 table has no route column.
    for (int nivel : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "relatório " << nivel);
        // The range is only 9001, so the words belong to that rancher's two properties.
        const std::vector<Word> words = reporttest::pdfWords(printToPdf(nivel, 9001, 9001));
        auto named = [&](const QString &text) {
            std::vector<Word> found;
            for (const Word &w : words) {
                if (w.text == text)
                    found.push_back(w);
            }
            return found;
        };
        // The first word of the route of FAZENDA SANTA LUZIA and its label on the same line.
        const std::vector<Word> trechos = named(QStringLiteral("Trecho"));
        ASSERT_FALSE(trechos.empty());
        const Word &primeiro = trechos.front();
        const std::vector<Word> rotulos = named(QStringLiteral("Roteiro:"));
        const auto rotulo = std::find_if(rotulos.begin(), rotulos.end(), [&](const Word &w) {
            return w.page == primeiro.page && std::abs(w.yMax - primeiro.yMax) < 2.0;
        });
        ASSERT_NE(rotulo, rotulos.end()) << "the route starts beside its label";
        const std::vector<Word> fins = named(QStringLiteral("FIMDOROTEIRO"));
        // A single end marker, which must be on the label's page, so the whole route is on one
        // page.
        ASSERT_EQ(fins.size(), 1u);
        const Word &fim = fins.front();
        ASSERT_EQ(fim.page, rotulo->page);
        // Many lines of route.
        EXPECT_GT(fim.yMin - rotulo->yMin, 30.0);
        // The next labels of the block come below the route's last line, in their order.
        auto nextBelow = [&](const QString &text, double y) {
            const Word *best = nullptr;
            for (const Word &w : words) {
                if (w.text == text && w.page == fim.page && w.yMin > y && (!best || w.yMin < best->yMin))
                    best = &w;
            }
            return best;
        };
        const Word *observacao = nextBelow(QStringLiteral("Observação:"), rotulo->yMin);
        ASSERT_NE(observacao, nullptr);
        // The remarks start no higher than the route's last line, within half a unit. The rate
        // line comes below the remarks.
        EXPECT_GE(observacao->yMin, fim.yMax - 0.5);
        const Word *aliquota = nextBelow(QStringLiteral("Alíquota"), rotulo->yMin);
        ASSERT_NE(aliquota, nullptr);
        EXPECT_GE(aliquota->yMin, observacao->yMax - 0.5);
        // No word of the route lies on or under the remarks' line.
        for (const Word &w : trechos) {
            if (w.page == fim.page && w.yMin >= rotulo->yMin) {
                EXPECT_LT(w.yMax, observacao->yMin + 0.5);
            }
        }
    }
}

TEST_F(ReportPdfTest, NoValueIsCut)
{
    // A CAR number as the register issues them (state, municipality, 32 hexadecimal digits),
    // and a property whose every text holds as many wide letters as its column takes, of a
    // rancher whose name does too.
    const QString car = QStringLiteral("MS-5008305-3C7E1A9B5D2F4E6A8C0B1D3F5A7E9C2B");
    // Stores the CAR number in property 990104 before the reports are laid out.
    m_testDb->exec("UPDATE vorna_pec.propriedade_rural SET numero_car = '" + car.toStdString()
                   + "' WHERE id_propriedade_rural = 990104");
    // Entity 990003 gets a 100-letter name. Its new property 990106 fills every text with W, takes
    // the largest rate (999.99) and area (999999999.999), and gets a distance row of 9999999.99
    // for both asphalt and dirt.
    m_testDb->exec(R"SQL(
UPDATE vorna_ven.entidade SET nome = repeat('W', 100) WHERE id_entidade = 990003;
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, aliquota_funrural, habilitado_ue,
  tipo_estabelecimento, criacao_alimentacao, tipos_rocada, destino_animal_morto, area_propriedade,
  inscricao_produtor, descricao, cep, endereco, numero, bairro, telefone, nirf, incra, latitude, longitude,
  municipio_proximo, acesso_propriedade, classificacao_produtor, pastagem, tipos_aguada, destino_morto_outros,
  numero_car, numero_titulo)
SELECT 990106, 990003, 999.99, 1, 'O', 'S', 'H', 'O', 999999999.999,
  repeat('W', 30), repeat('W', 100), '79600-000', repeat('W', 60), repeat('W', 10), repeat('W', 60),
  repeat('W', 20), repeat('W', 20), repeat('W', 20), repeat('W', 30), repeat('W', 30), repeat('W', 60),
  repeat('W', 250), repeat('W', 30), repeat('W', 1024), repeat('W', 1024), repeat('W', 500), repeat('W', 100),
  repeat('W', 30);
INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural,
  codigo_empresa, distancia_asfalto, distancia_terra) VALUES (990204, 990106, 1, 9999999.99, 9999999.99);
)SQL");

    // All three levels for the range 9003 alone.
    for (int nivel : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "relatório " << nivel);
        form->edtPecuaristaInicial->setValue(9003);
        form->edtPecuaristaFinal->setValue(9003);
        form->rgImprimir->setItemIndex(nivel);
        // Preview, printer and PDF draw the same laid-out pages: no text of them is cut.
        std::vector<report::Page> pages;
        // layoutAll returns the laid-out pages, and each text item carries a clipped flag. A text
        // cut at its box fails with its page, name and text.
        ASSERT_TRUE(ui::guarded([&] { pages = form->PreparaRelatorio().layoutAll(); }))
            << m_errors.join(QLatin1Char('\n')).toStdString();
        for (const report::Page &page : pages) {
            for (const report::PageItem &item : page.items) {
                if (item.kind == report::ItemKind::Text) {
                    EXPECT_FALSE(item.clipped) << "page " << page.number << ", " << item.name.toStdString() << ": "
                                               << item.text.toStdString();
                }
            }
        }
        // The CAR number reads whole, on its line, in the PDF.
        if (nivel > 0) {
            const QString text = reporttest::pdfText(printToPdf(nivel, 9003, 9003));
            // simplified is applied before the search, so the check is on the label followed by
            // the full number on one line.
            EXPECT_TRUE(reporttest::simplified(text).contains(QStringLiteral("Cad Ambiental Rural: ") + car))
                << text.toStdString();
        }
    }
}

TEST_F(ReportPdfTest, EmptyRangePrintsTheHeadersAndNoProperty)
{
    // The rancher without a rancher row has properties, none of them printed.
    const QString text = reporttest::pdfText(printToPdf(0, 9004, 9004));
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("Propriedades Rurais - Dados Gerais"),
                                                QStringLiteral("Inscrição Produto"), QStringLiteral("QUORVIX Software")}),
              QString())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("FAZENDA")));
}

TEST_F(ReportPdfTest, ManyPropertiesGoOnOverPages)
{
    // Sixty more properties for BEATRIZ: the "Dados Gerais" list runs onto a second page, each
    // page with its header, the rancher's group header once, and the footer.
    m_testDb->exec("INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, "
                   "inscricao_produtor, aliquota_funrural) SELECT 991000 + n, 990002, 'LOTE ' || lpad(n::text, 3, '0'), "
                   "'ISENTO', 1 FROM generate_series(1, 60) n");
    const QString text = reporttest::pdfText(printToPdf(0, 9002, 9002));
    QStringList pages = text.split(QLatin1Char('\f'));
    // The text after the last form feed is empty and does not count as a page.
    pages.removeIf([](const QString &page) { return page.trimmed().isEmpty(); });
    // The added lots fill the first page and continue onto exactly one more.
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "página " << i + 1);
        // Each page with its header and its footer.
        EXPECT_EQ(reporttest::missingInOrder(pages[i], {QStringLiteral("Propriedades Rurais - Dados Gerais"),
                                                        QStringLiteral("Pecuarista : 9002 - BEATRIZ MOURA LIMA até"),
                                                        QStringLiteral("Inscrição Produto"), kGrupo2,
                                                        QStringLiteral("LOTE"),
                                                        QStringLiteral("Página: %1").arg(i + 1)}),
                  QString());
        // The group header appears once on each page, including the page it carries over to.
        EXPECT_EQ(reporttest::simplified(pages[i]).count(reporttest::simplified(kGrupo2)), 1);
    }
    // The lots run from the first to the sixtieth, with the original property after them.
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("LOTE 001"), QStringLiteral("LOTE 060"),
                                                QStringLiteral("SÍTIO RECANTO")}),
              QString());
    // Pictures of the file printToPdf wrote for level 0 just above.
    pictures(outputFile(QStringLiteral("relatorio0.pdf")), QStringLiteral("paginas"));
}

} // namespace
