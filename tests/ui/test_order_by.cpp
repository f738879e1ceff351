// Re-ordering a statement by a grid column.
#include "ui/OrderByClause.h"

#include <gtest/gtest.h>

TEST(OrderByClause, RewritesTheOrderingPart)
{
    struct Case {
        const char *name;
        QStringList statement;
        QString field;
        QStringList expected;
    };
    const QString where = QStringLiteral("/* Clausula WHERE */");
    const QString order = QStringLiteral("/* Clausula ORDER BY */");
    const Case cases[] = {
        {"no markers: both appended",
         {"SELECT * FROM (SELECT NOME \"Nome\" FROM VORNA_VEN.ENTIDADE) X"},
         "Nome",
         {"SELECT * FROM (SELECT NOME \"Nome\" FROM VORNA_VEN.ENTIDADE) X", where, order, "ORDER BY \"Nome\""}},
        {"second click replaces only the ordering",
         {"SELECT * FROM X", where, "WHERE \"Nome\" LIKE 'A%'", order, "ORDER BY \"Nome\""},
         "Código",
         {"SELECT * FROM X", where, "WHERE \"Nome\" LIKE 'A%'", order, "ORDER BY \"Código\""}},
        {"everything after the marker goes, several lines",
         {"SELECT * FROM X", where, order, "ORDER BY \"A\",", "\"B\" DESC"},
         "C",
         {"SELECT * FROM X", where, order, "ORDER BY \"C\""}},
        {"the last marker line counts",
         {"SELECT 1 /* Clausula ORDER BY */ FROM X", where, "  /* Clausula ORDER BY */  ", "ORDER BY \"A\""},
         "B",
         {"SELECT 1 /* Clausula ORDER BY */ FROM X", where, order, "ORDER BY \"B\""}},
        {"a marker on the first line is not removed; WHERE marker appended",
         {"/* Clausula ORDER BY */ SELECT * FROM X"},
         "A",
         {"/* Clausula ORDER BY */ SELECT * FROM X", where, order, "ORDER BY \"A\""}},
        {"double quotes inside the name are doubled",
         {"SELECT * FROM X", where, order},
         "Peso \"kg\"",
         {"SELECT * FROM X", where, order, "ORDER BY \"Peso \"\"kg\"\"\""}},
        {"marker text is case-sensitive",
         {"SELECT * FROM X", "/* clausula order by */"},
         "A",
         {"SELECT * FROM X", "/* clausula order by */", where, order, "ORDER BY \"A\""}},
        {"empty statement",
         {},
         "A",
         {where, order, "ORDER BY \"A\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::orderedBy(c.statement, c.field), c.expected);
    }
}
