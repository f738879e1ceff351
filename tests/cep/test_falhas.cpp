// Whatever goes wrong with the postal-code service, Consulta answers 9 and writes nothing,
// and a failed search reaches the error handling and leaves the result as it was.
#include "CepFixture.h"

#include "db/Field.h"
#include "db/MemTable.h"

#include <QLineEdit>
#include <QToolButton>

using namespace ceptest;

namespace {

// A code of a municipality the kit lacks: a success would write to both tables.
const QString kSonora = QStringLiteral("79415-074");

} // namespace

TEST_F(CepTest, EveryMisbehaviourOfTheServiceGivesAFailureAndWritesNothing)
{
    const std::string modos[] = {"lento", "fecha", "erro500", "xml-invalido", "truncado", "tipos-errados",
                                 "enorme"};
    const std::string antes = tabelas();
    for (const std::string &modo : modos) {
        SCOPED_TRACE(modo);
        m_service->setModo(modo);
        EXPECT_EQ(m_dialog->Consulta(kSonora), TF_CEP::Falha);
        EXPECT_EQ(tabelas(), antes);
    }
    // The same service, behaving again, resolves the code.
    m_service->setModo("normal");
    EXPECT_EQ(m_dialog->Consulta(kSonora), TF_CEP::Resolvido);
}

TEST_F(CepTest, AServiceThatCannotBeReachedOrRefusesTheDigestGivesAFailure)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
    };
    StandIn outraChave(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    const Caso casos[] = {
        {"a wrong digest (SOAP fault)", [&] { useHost(outraChave.host()); }},
        {"a wrong digest code", [&] {
             useHost(m_service->host());
             qputenv("VORNA_CEP_HASH_CODE", "Z");
         }},
        {"refused connection", [&] {
             qputenv("VORNA_CEP_HASH_CODE", kCodigo);
             outraChave.stop();
             useHost(outraChave.host());
         }},
        {"no host configured", [&] { qunsetenv("VORNA_CEP_HOST"); }},
        {"another path on the host", [&] { useHost(m_service->host() + QStringLiteral("/outro")); }},
    };
    const std::string antes = tabelas();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        EXPECT_EQ(m_dialog->Consulta(kSonora), TF_CEP::Falha);
        EXPECT_EQ(tabelas(), antes);
    }
}

TEST_F(CepTest, AFailedSearchReachesTheErrorHandlingAndKeepsTheResult)
{
    m_dialog->edtMunicipio->setText(QStringLiteral("SONORA"));
    m_dialog->LocalizarClick();
    ASSERT_EQ(m_dialog->CDS->recordCount(), 30);

    for (const std::string modo : {"erro500", "truncado", "tipos-errados"}) {
        SCOPED_TRACE(modo);
        m_service->setModo(modo);
        m_errors.clear();
        m_dialog->btnLocalizar->click();
        ASSERT_EQ(m_errors.size(), 1);
        EXPECT_TRUE(m_errors.first().startsWith(QStringLiteral("Falha na consulta ao serviço de CEP"))) << m_errors.first().toStdString();
        // Neither the host nor the digest appears in what the user is shown.
        EXPECT_FALSE(m_errors.first().contains(QStringLiteral("127.0.0.1")));
        EXPECT_FALSE(m_errors.first().contains(hashEsperado()));
        EXPECT_EQ(m_dialog->CDS->recordCount(), 30);
        m_dialog->CDS->first();
        EXPECT_EQ(m_dialog->CDS->fieldByName(QStringLiteral("Cep"))->asString(), QStringLiteral("79415-000"));
    }
}
