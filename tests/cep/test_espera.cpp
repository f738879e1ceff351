// Calling the postal-code service never stops the interface: the call runs on a worker thread
// behind the wait dialog, and the clerk may cancel it; and the service is reached directly,
// whatever proxy the environment names.
#include "CepFixture.h"
#include "WaitDialogDriver.h"

#include "db/MemTable.h"

#include <QLineEdit>
#include <QToolButton>

#include <optional>
#include <utility>
#include <vector>

using namespace ceptest;

namespace {

const QString kSonora = QStringLiteral("79415-074");

// The environment's variables as they were, given back when the object goes.
class Ambiente {
public:
    void poe(const char *nome, const QByteArray &valor)
    {
        guarda(nome);
        qputenv(nome, valor);
    }
    void tira(const char *nome)
    {
        guarda(nome);
        qunsetenv(nome);
    }
    ~Ambiente()
    {
        for (const auto &[nome, valor] : m_antes) {
            if (valor)
                qputenv(nome, *valor);
            else
                qunsetenv(nome);
        }
    }

private:
    void guarda(const char *nome)
    {
        m_antes.emplace_back(nome, qEnvironmentVariableIsSet(nome) ? std::optional(qgetenv(nome)) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_antes;
};

} // namespace

TEST_F(CepTest, TheClerkMayCancelASlowServiceAndNothingIsWritten)
{
    // The service answers after three seconds, well within the time allowed: only the cancel
    // stops the call.
    Ambiente ambiente;
    ambiente.poe("VORNA_CEP_TIMEOUT", "60");
    m_service->setModo("lento");
    const std::string antes = tabelas();
    {
        vorna::test::WaitDialogDriver clerk;
        EXPECT_EQ(m_dialog->Consulta(kSonora), TF_CEP::Cancelado);
        EXPECT_TRUE(clerk.cancelled());
        EXPECT_EQ(clerk.text(), QStringLiteral("Aguardando o serviço de CEP..."));
    }
    EXPECT_EQ(tabelas(), antes);
    EXPECT_TRUE(m_dialog->Dados.CEP.isEmpty());

    // A cancelled search leaves the result as it was, and says nothing.
    m_service->setModo("normal");
    m_dialog->edtMunicipio->setText(QStringLiteral("SONORA"));
    m_dialog->LocalizarClick();
    ASSERT_EQ(m_dialog->CDS->recordCount(), 30);
    m_service->setModo("lento");
    m_dialog->edtMunicipio->setText(QStringLiteral("CAMPO GRANDE"));
    {
        vorna::test::WaitDialogDriver clerk;
        m_dialog->btnLocalizar->click();
        EXPECT_TRUE(clerk.cancelled());
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_dialog->CDS->recordCount(), 30);
    EXPECT_EQ(tabelas(), antes);
}

TEST_F(CepTest, TheServiceIsReachedDirectlyWhateverProxyTheEnvironmentNames)
{
    // A proxy that refuses every connection.
    Ambiente ambiente;
    for (const char *nome : {"http_proxy", "HTTPS_PROXY", "https_proxy", "all_proxy", "ALL_PROXY"})
        ambiente.poe(nome, "http://127.0.0.1:9");
    for (const char *nome : {"no_proxy", "NO_PROXY"})
        ambiente.tira(nome);
    EXPECT_EQ(m_dialog->Consulta(kSonora), TF_CEP::Resolvido);
    EXPECT_EQ(m_dialog->Dados.CEP, kSonora);
}
