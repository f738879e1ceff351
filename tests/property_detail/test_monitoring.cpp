// A property's monitoring requests: those made from the register and those of the property's
// purchase orders, newest first, never those of another property's orders; written through
// the request list's own statements.
#include "DetailFixture.h"

#include "db/UpdateSql.h"
#include "property/MonitoringStatements.h"
#include "ui/data/DBGrid.h"

#include <QLocale>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;

// Orders 9001 (property 31) and 9002 (property 5); requests of both.
constexpr const char *kSolicitacoes = R"(
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario,
                                         id_propriedade_rural)
SELECT 9000 + n, 1, p.id_entidade, p.id_propriedade_rural
  FROM (VALUES (1, 31), (2, 5)) AS o (n, propriedade)
  JOIN vorna_pec.propriedade_rural p ON p.id_propriedade_rural = o.propriedade;
INSERT INTO vorna_pec.ordem_compra_monitoramento
    (id_ordem_compra_monitoramento, id_ordem_compra_gado, id_propriedade_rural, id_solicitacao,
     situacao_solicitacao, situacao_monitoramento, mensagem)
VALUES (9101, NULL, 31, 'S-1', 2, 3, 'respondida'),
       (9102, 9001, NULL, 'S-2', 7, NULL, 'da ordem da propriedade'),
       (9103, 9002, 31, 'S-3', 0, 0, 'da ordem de outra propriedade'),
       (9104, NULL, 5, 'S-4', 1, 1, 'de outra propriedade'),
       (9105, 9001, 31, 'S-5', 0, 2, 'a mais nova');
)";

class MonitoringTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        testDb->exec(kSolicitacoes);
    }
};

TEST_F(MonitoringTest, ListsThePropertysRequestsNewestFirst)
{
    db::Query requests;
    db::UpdateSql update;
    property::setMonitoringStatements(requests, update);
    struct Row {
        int id;
        QString solicitacao;
        QString monitoramento;
        bool operator==(const Row &) const = default;
    };
    const auto rows = [&](double propriedade) {
        std::vector<Row> result;
        requests.close();
        requests.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propriedade);
        requests.open();
        for (; !requests.eof(); requests.next())
            result.push_back({int(requests.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))->asInteger()),
                              requests.fieldByName(QStringLiteral("DESCRICAO_SOLICITACAO"))->asString(),
                              requests.fieldByName(QStringLiteral("DESCRICAO_MONITORAMENTO"))->asString()});
        return result;
    };
    EXPECT_EQ(rows(31), (std::vector<Row>{{9105, "Em Aberto", "Alerta"},
                                          {9102, "", ""},
                                          {9101, "Respondida", "Bloqueado"}}));
    EXPECT_EQ(rows(5), (std::vector<Row>{{9104, "Em Análise", "Liberado"}, {9103, "Em Aberto", "Em Aberto"}}));
}

TEST_F(MonitoringTest, GridShowsTheRequestsBesideTheButton)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(31, [&] {
        ui::DBGrid *grid = form->cxGridDBBandedTableView1;
        EXPECT_EQ(grid->bands(), (QStringList{"Solicitação", "Monitoramento", ""}));
        EXPECT_TRUE(grid->readOnly());
        ASSERT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("S-5"));
        EXPECT_EQ(grid->column(grid->columnOfField(QStringLiteral("MENSAGEM"))).band, 2);
        // The service's "had no sale" flag reads as what it means.
        const int comercializacao = grid->columnOfField(QStringLiteral("COMERCIALIZACAO"));
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(comercializacao));
        ASSERT_NE(delegate, nullptr);
        for (const auto &[codigo, texto] : {std::pair{"0", "Com comercialização"}, std::pair{"1", "Sem comercialização"},
                                            std::pair{"", ""}})
            EXPECT_EQ(delegate->displayText(QString::fromLatin1(codigo), QLocale()), QString::fromUtf8(texto));
        EXPECT_TRUE(form->btnIntegracaoNicePlanet->isEnabled());
        EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), QStringLiteral("Solicitar Monitoramento"));
        form->reject();
    });
}

TEST_F(MonitoringTest, NewAndChangedRequestsAreWrittenAtOnce)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(31, [&] {
        db::Query *requests = form->Q_Monitoramento;
        requests->insert();
        requests->fieldByName(QStringLiteral("ID_SOLICITACAO"))->setAsString(QStringLiteral("S-9"));
        requests->fieldByName(QStringLiteral("SITUACAO_SOLICITACAO"))->setAsFloat(0);
        requests->post();
        ASSERT_TRUE(requests->locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 9101));
        requests->edit();
        requests->fieldByName(QStringLiteral("MENSAGEM"))->setAsString(QStringLiteral("it's changed"));
        requests->post();
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT id_propriedade_rural || ' ' || (usuario_solicitacao = session_user) || ' ' || "
                     "(id_ordem_compra_gado IS NULL) FROM vorna_pec.ordem_compra_monitoramento WHERE id_solicitacao = 'S-9'"),
              "31 true true");
    EXPECT_EQ(scalar("SELECT mensagem FROM vorna_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 9101"),
              "it's changed");
}

} // namespace
