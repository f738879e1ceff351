// The report query on the fixture: which properties a rancher range selects, in what order,
// the range line, and the words the flags and codes print as.
#include "ReportFixture.h"

#include "property/PropertyReportSql.h"

namespace {

using reporttest::ReportTest;

// Adds to the report fixture a helper that runs the property report query for a rancher range and
// flattens each result row into one string, so a test can compare whole rows and their order with
// a plain QStringList.
class ReportQueryTest : public ReportTest {
protected:
    // Opens the report query for the range; the fields asked for, one row each, joined by "|".
    QStringList rows(qint64 inicial, qint64 final, const QStringList &campos)
    {
        db::Query query;
        // Both bounds are bound by the parameter names the property code exports, so the test
        // follows any rename there; 0 serves as an open bound in the tests below.
        query.setSql(property::relatorioPropriedadesSql());
        query.paramByName(QString::fromLatin1(property::kPecuaristaInicial)).setAsInteger(inicial);
        query.paramByName(QString::fromLatin1(property::kPecuaristaFinal)).setAsInteger(final);
        query.open();
        QStringList result;
        // Each record gives one string with the requested fields in the order asked for. asString
        // yields values as the fields convert them, which is why a decimal distance reads "120,5"
        // further down.
        for (query.first(); !query.eof(); query.next()) {
            QStringList valores;
            for (const QString &campo : campos)
                valores << query.fieldByName(campo)->asString();
            result << valores.join(QLatin1Char('|'));
        }
        return result;
    }
};

// The rows come ordered by rancher and, within a rancher, by property name, as the two rows of
// rancher 9001 show.
TEST_F(ReportQueryTest, RangeSelectsRanchersWithRancherRowOrderedByNameAndProperty)
{
    const QStringList campos{QStringLiteral("PECUARISTA"), QStringLiteral("Nome_Propriedade")};
    struct Case {
        qint64 inicial, final;
        QStringList expected;
    };
    const QStringList todos{
        QStringLiteral("9001 - ANTÔNIO CARLOS PRADO|FAZENDA BOA VISTA"),
        QStringLiteral("9001 - ANTÔNIO CARLOS PRADO|FAZENDA SANTA LUZIA"),
        QStringLiteral("9002 - BEATRIZ MOURA LIMA|SÍTIO RECANTO"),
        QStringLiteral("9003 - CARLOS EDUARDO NUNES|ESTÂNCIA TRÊS IRMÃOS"),
    };
    // A wide range gives all four fixture rows; 9002 alone gives one row; 9002 to 9004 gives the
    // last two; 9004 alone gives nothing.
    const std::vector<Case> cases{
        {9001, 9004, todos},
        {9002, 9002, {todos[2]}},
        {9002, 9004, {todos[2], todos[3]}},
        {9004, 9004, {}},  // a rancher without a rancher row is never listed
    };
    for (const Case &c : cases) {
        // The range is attached to any failure inside the loop, so a broken case names its bounds.
        SCOPED_TRACE(testing::Message() << c.inicial << " a " << c.final);
        EXPECT_EQ(rows(c.inicial, c.final, campos), c.expected);
    }
    // Open bounds: the fixture's ranchers among the kit's, never the one without a rancher row.
    const QStringList semLimite = rows(0, 0, campos);
    // With both bounds open the result also holds the kit's own ranchers, so only containment is
    // checked here, not equality.
    for (const QString &linha : todos)
        EXPECT_TRUE(semLimite.contains(linha)) << linha.toStdString();
    // The property name sits inside a "code - name|property" row, so the rows are joined and
    // searched as text rather than matched whole.
    EXPECT_FALSE(semLimite.join(QLatin1Char('\n')).contains(QStringLiteral("FAZENDA ESQUECIDA")));
    // An open lower bound with an upper bound of 9001 still cuts at 9001: its property is listed,
    // the 9002 one is not.
    const QStringList ateNoveMilEUm = rows(0, 9001, campos);
    EXPECT_TRUE(ateNoveMilEUm.contains(todos[1]));
    EXPECT_FALSE(ateNoveMilEUm.contains(todos[2]));
}

// The range line is a column of every row, so the test reads it from the first row.
TEST_F(ReportQueryTest, RangeLine)
{
    const QString campo = QStringLiteral("INTERVALO_PECUARISTA");
    struct Case {
        qint64 inicial, final;
        QString expected;
    };
    const std::vector<Case> cases{
        {0, 0, QStringLiteral("Pecuarista :   < Todos >")},
        {0, 9003, QStringLiteral("Pecuarista :   < Todos >")},
        {9001, 9003, QStringLiteral("Pecuarista :   9001 - ANTÔNIO CARLOS PRADO até 9003 - CARLOS EDUARDO NUNES")},
        {9002, 0, QStringLiteral("Pecuarista :   9002 - BEATRIZ MOURA LIMA até < Todos >")},
        // An initial code that no entity has leaves only the prefix; an unknown final code
        // only its own part.
        {8999, 9003, QStringLiteral("Pecuarista :   ")},
        {9001, 9999999, QStringLiteral("Pecuarista :   9001 - ANTÔNIO CARLOS PRADO até ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inicial << " a " << c.final);
        const QStringList linhas = rows(c.inicial, c.final, {campo});
        // Each case range must still select at least one property, otherwise there would be no row
        // to read the line from.
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(linhas.first(), c.expected);
    }
}

// For 9001 to 9003: distances with a decimal comma, yes/no flags as "Sim"/"Não" and the coded
// columns as the words the report prints.
TEST_F(ReportQueryTest, ValuesAsPrinted)
{
    const QStringList campos{
        QStringLiteral("Nome_Propriedade"),  QStringLiteral("Cidade"),          QStringLiteral("UF"),
        QStringLiteral("Distancia Asfalto"), QStringLiteral("Distância Terra"), QStringLiteral("Distancia KM"),
        QStringLiteral("HABILITADO_UE"),     QStringLiteral("CURRAL_APARTACAO"), QStringLiteral("EMBARCADOURO"),
        QStringLiteral("PECUARIA_LEITE"),    QStringLiteral("TIPO_ESTABELECIMENTO"),
        QStringLiteral("CRIACAO_ALIMENTACAO"), QStringLiteral("TIPOS_ROCADA"), QStringLiteral("DESTINO_ANIMAL_MORTO"),
    };
    const QStringList linhas = rows(9001, 9003, campos);
    const QStringList expected{
        // No postal code row: no city; no distance to the session's company: 0.
        QStringLiteral("FAZENDA BOA VISTA|||0|0|0|Não|Não|Não|Não|Criação|Intensivo|Manual|Cremação"),
        QStringLiteral("FAZENDA SANTA LUZIA|CAMPO GRANDE|MS|120,5|30|150,5|Sim|Sim|Não|Não|Confinamento|"
                       "Semi-Intensivo|Herbicida|Outros - COMPOSTAGEM"),
        QStringLiteral("SÍTIO RECANTO|DOURADOS|MS|0|18|18|Não|Não|Não|Sim|Criação|Extensivo|Mecânica|Enterramento"),
        QStringLiteral("ESTÂNCIA TRÊS IRMÃOS|TRÊS LAGOAS|MS|0|0|0|Não|Não|Não|Não|Criação|Intensivo|Outros|Cremação"),
    };
    // Whole-list equality, so the count and the order of the properties are checked too.
    EXPECT_EQ(linhas, expected);
}

TEST_F(ReportQueryTest, RancherSearchOffersRanchersAndTheOpenBound)
{
    db::Query query;
    query.setSql(property::pesquisaPecuaristaSql());
    query.open();
    EXPECT_TRUE(query.locate(QStringLiteral("Entidade"), 9002));
    EXPECT_EQ(query.fieldByName(QStringLiteral("Nome"))->asString(), QStringLiteral("BEATRIZ MOURA LIMA"));
    EXPECT_FALSE(query.locate(QStringLiteral("Entidade"), 9004));
    // Nome is read from the located row, so the locate must succeed before reading it.
    ASSERT_TRUE(query.locate(QStringLiteral("Entidade"), 0));
    EXPECT_EQ(query.fieldByName(QStringLiteral("Nome"))->asString(), QStringLiteral("< Todos >"));
}

} // namespace
