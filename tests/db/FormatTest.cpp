// Display formats and text conversions with Brazilian conventions.
#include "db/Conversions.h"
#include "db/FormatDateTime.h"
#include "db/FormatFloat.h"

#include <gtest/gtest.h>

namespace {

struct FloatCase {
    QString format;
    double value;
    QString expected;
};

class FormatFloatCases : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatCases, Formats)
{
    const FloatCase &c = GetParam();
    EXPECT_EQ(db::formatFloat(c.format, c.value), c.expected) << c.format.toStdString() << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatCases,
    ::testing::Values(
        // the register's own formats
        FloatCase{"##,###,##0.00", 1234567.891, "1.234.567,89"}, FloatCase{"##,###,##0.00", 0, "0,00"},
        FloatCase{"##,###,##0.00", -5.5, "-5,50"}, FloatCase{"##,###,##0.00", 0.005, "0,01"},
        FloatCase{"##,###,##0.00", 999999.995, "1.000.000,00"}, FloatCase{"##,###,##0.000", 12.5, "12,500"},
        FloatCase{"##,###,##0.000", 1234.0005, "1.234,001"}, FloatCase{"Total:,0", 1234567, "Total:1.234.567"},
        FloatCase{"Total:,0", 12, "Total:12"},
        // the classic table
        FloatCase{"", 1234, "1234"}, FloatCase{"", -1234.5, "-1234,5"}, FloatCase{"0", 0.5, "1"},
        FloatCase{"0", -1234, "-1234"}, FloatCase{"0.00", 0.5, "0,50"}, FloatCase{"#.##", 1234, "1234"},
        FloatCase{"#.##", 0.5, ",5"}, FloatCase{"#.##", 0, ""}, FloatCase{"#,##0.00", 1234, "1.234,00"},
        FloatCase{"#,##0.00;(#,##0.00)", -1234, "(1.234,00)"}, FloatCase{"#,##0.00;;Zero", -1234, "-1.234,00"},
        FloatCase{"#,##0.00;;Zero", 0, "Zero"}, FloatCase{"#,##0.00;;Zero", 0.001, "Zero"},
        FloatCase{"0.000E+00", 1234, "1,234E+03"}, FloatCase{"0.000E+00", 0.5, "5,000E-01"},
        FloatCase{"#.###E-0", 1234, "1,234E3"}, FloatCase{"#.###E-0", 0.5, "5E-1"},
        FloatCase{"#.###E-0", 0, "0E0"},
        // decimal rounding of values that binary floating point holds just below the half
        FloatCase{"0.00", 2.675, "2,68"}, FloatCase{"0.00", 1.005, "1,01"},
        FloatCase{"'R$ '#,##0.00", 1500.5, "R$ 1.500,50"}, FloatCase{"000000", 42, "000042"}));

TEST(FloatToStr, ShortestWithDecimalComma)
{
    EXPECT_EQ(db::floatToStr(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(db::floatToStr(1234567890123.0), QStringLiteral("1234567890123"));
    EXPECT_EQ(db::floatToStr(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(db::floatToStr(-2.5e-7), QStringLiteral("-2,5E-7"));
}

TEST(StrToFloat, ReadsBrazilianAndPlainNumbers)
{
    EXPECT_EQ(db::strToFloat(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_EQ(db::strToFloat(QStringLiteral(" 10,5 ")), 10.5);
    EXPECT_EQ(db::strToFloat(QStringLiteral("10.5")), 10.5);
    EXPECT_FALSE(db::strToFloat(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(db::strToFloat(QString()).has_value());
}

TEST(DateText, DayMonthYear)
{
    EXPECT_EQ(db::dateToStr(QDate(1969, 7, 20)), QStringLiteral("20/07/1969"));
    EXPECT_EQ(db::dateTimeToStr(db::localDateTime(QDate(2024, 2, 29), QTime(13, 5, 9))),
              QStringLiteral("29/02/2024 13:05:09"));
    EXPECT_EQ(db::dateTimeToStr(db::localDateTime(QDate(2024, 2, 29), QTime(0, 0))), QStringLiteral("29/02/2024"));
    EXPECT_EQ(db::strToDate(QStringLiteral("5/3/1950")), QDate(1950, 3, 5));
    EXPECT_EQ(db::strToDate(QStringLiteral("05/03/49")), QDate(2049, 3, 5));
    EXPECT_FALSE(db::strToDate(QStringLiteral("31/02/2020")).has_value());
    EXPECT_FALSE(db::strToDate(QStringLiteral("2020-01-01")).has_value());
    const auto dt = db::strToDateTime(QStringLiteral("01/12/2023 08:30"));
    ASSERT_TRUE(dt.has_value());
    EXPECT_EQ(dt->time(), QTime(8, 30));
}

struct DateTimeCase {
    QString format;
    QString expected;
};

class FormatDateTimeCases : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(FormatDateTimeCases, Formats)
{
    const QDateTime value = db::localDateTime(QDate(2023, 3, 6), QTime(14, 7, 9, 45));
    EXPECT_EQ(db::formatDateTime(GetParam().format, value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTimeCases,
                         ::testing::Values(DateTimeCase{"dd/mm/yyyy", "06/03/2023"},
                                           DateTimeCase{"dd/mm/yyyy hh:nn:ss", "06/03/2023 14:07:09"},
                                           DateTimeCase{"d/m/yy h:mm", "6/3/23 14:07"},
                                           DateTimeCase{"dddd, d 'de' mmmm", "segunda-feira, 6 de março"},
                                           DateTimeCase{"ddd mmm", "seg mar"},
                                           DateTimeCase{"hh:nn am/pm", "02:07 pm"},
                                           DateTimeCase{"ss.zzz", "09.045"}, DateTimeCase{"", "06/03/2023 14:07:09"}));

} // namespace
