// Consulta and the search against the stand-in service: the code sent with and without its
// hyphen, unknown codes, the local tables brought up to date once, municipalities reused or
// created, and text that must travel unchanged.
#include "CepFixture.h"

#include "db/Field.h"
#include "db/MemTable.h"

#include "WhileModal.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace ceptest;

namespace {

// CAMPO GRANDE (ID_CIDADE 1 in the kit), a code the kit's tables lack.
const QString kCampoGrande = QStringLiteral("79002550");
const std::string kCampoGrandeHifen = "79002-550";

} // namespace

TEST_F(CepTest, ConsultaSendsTheCodeWithoutItsHyphenAndOnlyThatHyphen)
{
    struct Caso {
        QString entrada;
        int resposta;
    };
    const Caso casos[] = {
        {QStringLiteral("79002-550"), TF_CEP::Resolvido},
        {kCampoGrande, TF_CEP::Resolvido},
        {QStringLiteral("7900-2550"), TF_CEP::Desconhecido},
        {QStringLiteral("79002-5500"), TF_CEP::Desconhecido},
        {QString(), TF_CEP::Desconhecido},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.entrada.toStdString());
        EXPECT_EQ(m_dialog->Consulta(caso.entrada), caso.resposta);
        if (caso.resposta == TF_CEP::Resolvido) {
            EXPECT_EQ(m_dialog->Dados.CEP.toStdString(), kCampoGrandeHifen);
            EXPECT_EQ(m_dialog->Dados.Municipio, QStringLiteral("CAMPO GRANDE"));
            EXPECT_EQ(m_dialog->Dados.UF, QStringLiteral("MS"));
            EXPECT_EQ(m_dialog->Dados.CodigoMunicipio, QStringLiteral("5002704"));
            EXPECT_EQ(m_dialog->Dados.IDCidade, 1.0);
            EXPECT_FALSE(m_dialog->Dados.Endereco.isEmpty());
        } else {
            EXPECT_TRUE(m_dialog->Dados.CEP.isEmpty());
            EXPECT_EQ(m_dialog->Dados.IDCidade, 0.0);
        }
    }
}

TEST_F(CepTest, TheCallCarriesTheSessionsConnectionInformation)
{
    ASSERT_EQ(m_dialog->Consulta(kCampoGrande), TF_CEP::Resolvido);
    // Over the cluster's Unix socket both hosts are the local machine.
    const std::string usuario = scalar("SELECT session_user");
    EXPECT_EQ(m_service->ultimaChamada(), "ConsultaCep\nSR:localhost CL:localhost DB:" + m_testDb.name() + " U:" + usuario
                                              + " UC:" + usuario + "\n");
}

TEST_F(CepTest, PesquisaAnswersCancelOrTheLookupOfTheChosenRow)
{
    struct Caso {
        const char *nome;
        QString municipio;  // empty: no search
        bool ok;
        int resposta;
        const char *cep;
    };
    const Caso casos[] = {
        {"cancelled", QString(), false, TF_CEP::Cancelado, ""},
        {"OK without rows: the empty code", QString(), true, TF_CEP::Desconhecido, ""},
        {"OK on the first row", QStringLiteral("SONORA"), true, TF_CEP::Resolvido, "79415-000"},
        {"cancelled after a search", QStringLiteral("SONORA"), false, TF_CEP::Cancelado, ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        int resposta = 99;
        vorna::test::whileModal(m_dialog.get(), [&] { resposta = m_dialog->Pesquisa(); }, [&] {
            if (!caso.municipio.isEmpty()) {
                m_dialog->edtMunicipio->setText(caso.municipio);
                m_dialog->btnLocalizar->click();
            }
            (caso.ok ? m_dialog->btnOK : m_dialog->btnCancela)->click();
        });
        EXPECT_EQ(resposta, caso.resposta);
        if (caso.resposta == TF_CEP::Resolvido) {
            EXPECT_EQ(m_dialog->Dados.CEP.toStdString(), caso.cep);
        }
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, AnUnknownCodeTouchesNoTable)
{
    const std::string antes = tabelas();
    EXPECT_EQ(m_dialog->Consulta(QStringLiteral("00000-000")), TF_CEP::Desconhecido);
    EXPECT_EQ(tabelas(), antes);
}

TEST_F(CepTest, ACodeResolvedTwiceIsWrittenOnceUnderTheKnownMunicipality)
{
    const std::string cidades = scalar("SELECT count(*) FROM vorna_fin.cidade");
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(m_dialog->Consulta(kCampoGrande), TF_CEP::Resolvido);
    }
    EXPECT_EQ(scalar("SELECT count(*) || ':' || max(codigo_cidade) || ':' || max(logradouro) || ':' || max(bairro)"
                     " FROM vorna_fin.cep WHERE cep = '" + kCampoGrandeHifen + "'"),
              "1:1:" + m_dialog->Dados.Endereco.toStdString() + ":" + m_dialog->Dados.Bairro.toStdString());
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_fin.cidade"), cidades);
}

TEST_F(CepTest, AnExistingCodeRowIsNeverChanged)
{
    // The kit has 79002-000 without a street; the service knows one.
    ASSERT_EQ(scalar("SELECT count(*) || ':' || coalesce(max(logradouro), '-') FROM vorna_fin.cep"
                     " WHERE cep = '79002-000'"),
              "1:-");
    EXPECT_EQ(m_dialog->Consulta(QStringLiteral("79002-000")), TF_CEP::Resolvido);
    EXPECT_FALSE(m_dialog->Dados.Endereco.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) || ':' || coalesce(max(logradouro), '-') FROM vorna_fin.cep"
                     " WHERE cep = '79002-000'"),
              "1:-");
}

TEST_F(CepTest, AMunicipalityTheTablesLackIsCreatedOnceAndThenReused)
{
    ASSERT_EQ(scalar("SELECT count(*) FROM vorna_fin.cidade WHERE descricao = 'SONORA'"), "0");
    ASSERT_EQ(m_dialog->Consulta(QStringLiteral("79415-000")), TF_CEP::Resolvido);
    const double criada = m_dialog->Dados.IDCidade;
    EXPECT_GT(criada, 51.0);
    ASSERT_EQ(m_dialog->Consulta(QStringLiteral("79415037")), TF_CEP::Resolvido);
    EXPECT_EQ(m_dialog->Dados.IDCidade, criada);
    EXPECT_EQ(scalar("SELECT count(*) || ':' || max(id_cidade) || ':' || max(codigo) || ':' || max(uf) || ':'"
                     " || max(codigo_municipio_ibge) FROM vorna_fin.cidade WHERE descricao = 'SONORA'"),
              "1:" + std::to_string(int(criada)) + ":" + std::to_string(int(criada)) + ":MS:5007935");
    EXPECT_EQ(scalar("SELECT string_agg(cep || '@' || codigo_cidade, ',' ORDER BY cep) FROM vorna_fin.cep"
                     " WHERE cep IN ('79415-000', '79415-037')"),
              "79415-000@" + std::to_string(int(criada)) + ",79415-037@" + std::to_string(int(criada)));
}

TEST_F(CepTest, AMunicipalityWithoutItsNationalCodeGivesAFailureAndWritesNothing)
{
    const std::string antes = scalar("SELECT (SELECT count(*) FROM vorna_fin.cidade) || '/'"
                                     " || (SELECT count(*) FROM vorna_fin.cep)");
    EXPECT_EQ(m_dialog->Consulta(QStringLiteral("79999-901")), TF_CEP::Falha);
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM vorna_fin.cidade) || '/' || (SELECT count(*) FROM vorna_fin.cep)"),
              antes);
    // What was filled before the failure stays.
    EXPECT_EQ(m_dialog->Dados.Municipio, QStringLiteral("DISTRITO DE ANHANDUÍ"));
}

TEST_F(CepTest, TextWithMarkupQuotesAndNonLatinLettersTravelsUnchanged)
{
    const QString rua = QStringLiteral("RUA D'ÁVILA & FILHOS <LTDA> \"SEDE\" 東京 Ωμέγα");
    const QString bairro = QStringLiteral("SÃO JOÃO & <SANTA> \"FÉ\"");

    // Sent as a filter and found by it, then shown as received.
    m_dialog->edtEndereco->setText(QStringLiteral("D'ÁVILA & FILHOS <LTDA> \"SEDE\" 東京"));
    m_dialog->edtBairro->setText(QStringLiteral("<SANTA> \"FÉ\""));
    m_dialog->LocalizarClick();
    ASSERT_EQ(m_dialog->CDS->recordCount(), 1);
    EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Cep"))->asString(), QStringLiteral("79999-902"));
    EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Endereco"))->asString(), rua);
    EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Bairro"))->asString(), bairro);

    // Resolved and written as received.
    ASSERT_EQ(m_dialog->Consulta(QStringLiteral("79999-902")), TF_CEP::Resolvido);
    EXPECT_EQ(m_dialog->Dados.Endereco, rua);
    EXPECT_EQ(QString::fromStdString(scalar("SELECT logradouro || '|' || bairro FROM vorna_fin.cep"
                                            " WHERE cep = '79999-902'")),
              rua + QLatin1Char('|') + bairro);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, TheSearchShowsTheServiceRowsUpToTheLimit)
{
    struct Caso {
        QString uf, municipio;
        int limite;
        int linhas;
    };
    const Caso casos[] = {
        {QStringLiteral("MS"), QStringLiteral("SONORA"), 30, 30},
        {QStringLiteral("MS"), QStringLiteral("SONORA"), 100, 40},
        {QStringLiteral("MS"), QStringLiteral("SONORA"), 0, 0},
        {QStringLiteral("MT"), QStringLiteral("SONORA"), 30, 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.limite);
        m_dialog->edtUF->setText(caso.uf);
        m_dialog->edtMunicipio->setText(caso.municipio);
        m_dialog->edtLimite->setValue(caso.limite);
        m_dialog->LocalizarClick();
        EXPECT_EQ(m_dialog->CDS->recordCount(), caso.linhas);
        if (caso.linhas > 0) {
            m_dialog->CDS->first();
            EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Cep"))->asString(), QStringLiteral("79415-000"));
            EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Uf"))->asString(), QStringLiteral("MS"));
            EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Municipio"))->asString(), QStringLiteral("SONORA"));
        }
    }
}
