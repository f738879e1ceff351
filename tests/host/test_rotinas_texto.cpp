// Text and variant routines.
#include "library/Rotinas.h"

#include <gtest/gtest.h>

namespace {

TEST(SubstituiTexto, Cases)
{
    const struct {
        const char *texto, *padrao, *substituto, *esperado;
    } cases[] = {
        {"a;b;c", ";", ", ", "a, b, c"},
        {"aa", "a", "aa", "aaaa"},              // the replacement holds the pattern: no rescan
        {"xaax", "a", "ab", "xababx"},
        {"aaa", "aa", "b", "ba"},               // leftmost, non-overlapping
        {"abc", "", "Z", "abc"},                // empty pattern
        {"ABC", "b", "x", "ABC"},               // case-sensitive
        {"", "a", "b", ""},
        {"fim", "fim", "", ""},
        {"São Paulo", "ã", "a", "Sao Paulo"},
        {"'O''Hara'", "'", "''", "''O''''Hara''"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(host::SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.padrao),
                                       QString::fromUtf8(c.substituto)),
                  QString::fromUtf8(c.esperado));
    }
}

TEST(Iif, ConditionFollowsTheVariantRules)
{
    const QVariant a(QStringLiteral("a"));
    const QVariant b(42);
    const struct {
        QVariant condicao;
        QVariant esperado;
    } cases[] = {
        {true, a},
        {false, b},
        {1, a},
        {0, b},
        {-0.5, a},
        {0.0, b},
        {QStringLiteral("True"), a},
        {QStringLiteral("FALSE"), b},
        {QStringLiteral(" 2 "), a},
        {QStringLiteral("0"), b},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condicao.toString().toStdString());
        EXPECT_EQ(host::Iif(c.condicao, a, b), c.esperado);
    }
}

TEST(Iif, ConditionsThatAreNotBooleans)
{
    const QVariant notConditions[] = {
        QVariant(),                              // Null, as a dataset gives it
        QVariant(QMetaType::fromType<double>()), // a typed null
        QVariant(QStringLiteral("sim")),
        QVariant(QStringLiteral("")),
    };
    for (const QVariant &condicao : notConditions)
        EXPECT_THROW(host::Iif(condicao, 1, 2), std::runtime_error) << condicao.toString().toStdString();
}

} // namespace
