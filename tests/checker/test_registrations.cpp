// The checker's answers through its C export: real registrations of every state, each
// valid as written and invalid with one digit changed; the forms that older tables miss;
// and what people type around the digits.
#include "insce32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>

namespace {

constexpr int kValid = 0;
constexpr int kInvalid = 1;

int check(const std::string &number, const std::string &uf)
{
    return ConsisteInscricaoEstadual(number.c_str(), uf.c_str());
}

struct RealRegistration {
    const char *uf;
    const char *registration; // as published or in use, separators included
    const char *oneDigitChanged;
};

// Every one of the 27 states. The finance offices' worked examples (SINTEGRA's tables and
// the offices' own notices) come first for each state, then registrations in use.
const RealRegistration kRealRegistrations[] = {
    {"AC", "01.004.823/001-12", "01.004.833/001-12"},
    {"AC", "01.004.141/001-46", "01.004.151/001-46"},
    {"AC", "01.956.867/001-07", "01.956.877/001-07"},
    {"AL", "240000048", "240010048"},
    {"AL", "248440950", "248450950"},
    {"AL", "248100351", "248110351"},
    {"AL", "242258174", "242268174"}, // a third digit outside the old kinds of firm
    {"AM", "05.334.305-0", "05.335.305-0"},
    {"AP", "03.012.345-9", "03.013.345-9"},
    {"BA", "123456-63", "123466-63"},     // 8 digits, modulus 10
    {"BA", "612345-57", "612355-57"},     // 8 digits, modulus 11
    {"BA", "1234567-48", "1234667-48"},   // 9 digits, modulus 10
    {"BA", "1623456-51", "1623556-51"},   // 9 digits, modulus 11
    {"BA", "077.028.884", "077.038.884"}, // 9 digits, modulus 11
    {"CE", "06.000.001-5", "06.001.001-5"},
    {"CE", "06.998.161-2", "06.999.161-2"},
    {"DF", "073.00001.001-09", "073.00011.001-09"},
    {"DF", "0759713000214", "0759714000214"},
    {"DF", "0806374200106", "0806375200106"}, // the 08 numbers
    {"DF", "0803455100107", "0803456100107"},
    {"ES", "082.223.54-8", "082.233.54-8"},
    {"ES", "081.877.45-5", "081.887.45-5"},
    {"GO", "10.987.654-7", "10.988.654-7"},
    {"GO", "20.024.521-0", "20.025.521-0"}, // the 20 numbers
    {"MA", "12.000.038-5", "12.001.038-5"},
    {"MA", "12.074072-9", "12.075072-9"},
    {"MG", "062.307.904/0081", "062.307.004/0081"},
    {"MG", "702985547.00-02", "702985647.00-02"},
    {"MS", "28.303.759-8", "28.304.759-8"},
    {"MS", "28.322.235-2", "28.323.235-2"},
    {"MS", "500000000", "500001000"}, // the 50 numbers
    {"MT", "0013000001-9", "0013010001-9"},
    {"PA", "15.999.999-5", "15.990.999-5"},
    {"PA", "152298517", "152208517"},
    {"PA", "75000002-3", "75000012-3"}, // the 75 numbers
    {"PB", "16.000.001-7", "16.001.001-7"},
    {"PB", "16.030.321-4", "16.031.321-4"},
    {"PE", "0321418-40", "0321518-40"},
    {"PE", "18.1.001.0000004-9", "18.1.001.0100004-9"}, // the older 14 digits
    {"PE", "18119003256336", "18119004256336"},
    {"PE", "1811500337842-7", "1811500437842-7"},
    {"PI", "19.301.656-7", "19.302.656-7"},
    {"PR", "123.45678-50", "123.45778-50"},
    {"PR", "90258216-93", "90258316-93"},
    {"RJ", "99.999.99-3", "99.990.99-3"},
    {"RN", "20.040.040-1", "20.041.040-1"},
    {"RN", "20.0.040.040-0", "20.0.041.040-0"},
    {"RO", "101.62521-3", "101.63521-3"},         // before 2000
    {"RO", "0000000062521-3", "0000000162521-3"}, // the same number since 2000
    {"RO", "00000003836321", "00000004836321"},
    {"RR", "24006628-1", "24007628-1"},
    {"RR", "24001755-6", "24002755-6"},
    {"RS", "224/3658792", "224/3668792"},
    {"RS", "4680001479", "4680011479"},
    {"SC", "251.040.852", "251.050.852"},
    {"SE", "27123456-3", "27124456-3"},
    {"SP", "110.042.490.114", "110.042.590.114"},
    {"SP", "P-01100424.3/002", "P-01100434.3/002"},
    {"TO", "29.01.022783-6", "29.01.032783-6"}, // before 2002
    {"TO", "32034106890", "32034206890"},
};

std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(Checker, RealRegistrationsOfEveryStateAreValid)
{
    for (const auto &row : kRealRegistrations) {
        SCOPED_TRACE(std::string(row.uf) + " " + row.registration);
        EXPECT_EQ(check(row.registration, row.uf), kValid);
        EXPECT_EQ(check(row.registration, lowerCase(row.uf)), kValid);
    }
}

TEST(Checker, RealRegistrationsWithOneDigitChangedAreInvalid)
{
    for (const auto &row : kRealRegistrations) {
        SCOPED_TRACE(std::string(row.uf) + " " + row.oneDigitChanged);
        EXPECT_EQ(check(row.oneDigitChanged, row.uf), kInvalid);
    }
}

struct Case {
    const char *uf;
    const char *number;
    int expected;
    const char *why;
};

void expectAll(const Case *begin, const Case *end)
{
    for (const Case *c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->uf) + " \"" + c->number + "\": " + c->why);
        EXPECT_EQ(check(c->number, c->uf), c->expected);
    }
}

// The forms in use that older tables miss, and the rules' special cases.
const Case kSpecialForms[] = {
    // São Paulo's rural producers write a P; only first, in either case, only for SP.
    {"SP", "p-01100424.3/002", kValid, "lower-case p"},
    {"SP", "P011004243002", kValid, "producer without separators"},
    {"SP", "01100424.3/002", kInvalid, "producer's digits without the P are no trade number"},
    {"SP", "0P1100424.3/002", kInvalid, "P after a digit"},
    {"SP", "PP-01100424.3/002", kInvalid, "two P"},
    {"GO", "P10.987.654-7", kInvalid, "P outside São Paulo"},
    // Goiás: 10, 11, 15 and 20 to 29.
    {"GO", "29.024.521-4", kValid, "prefix 29"},
    {"GO", "15.024.521-1", kValid, "prefix 15"},
    {"GO", "19.024.521-2", kInvalid, "prefix 19 is not issued"},
    {"GO", "30.024.521-1", kInvalid, "prefix 30 is not issued"},
    {"GO", "12.024.521-3", kInvalid, "prefix 12 is not issued"},
    // Goiás: remainder 1 gives 1 from 10103105 to 10119997, 0 elsewhere.
    {"GO", "10.103.105-1", kValid, "first number of the range, remainder 1"},
    {"GO", "10.103.105-0", kInvalid, "0 inside the range"},
    {"GO", "10.103.007-0", kValid, "below the range, remainder 1"},
    {"GO", "10.103.007-1", kInvalid, "1 below the range"},
    {"GO", "10.120.003-0", kValid, "above the range, remainder 1"},
    {"GO", "10.120.003-1", kInvalid, "1 above the range"},
    {"GO", "11.094.402-0", kValid, "11094402 takes 0"},
    {"GO", "11.094.402-1", kValid, "11094402 also takes 1"},
    {"GO", "11.094.402-2", kInvalid, "but nothing else"},
    // Distrito Federal: 07 and 08.
    {"DF", "07.063742.001-34", kValid, "prefix 07"},
    {"DF", "06.063742.001-62", kInvalid, "prefix 06 is not issued"},
    {"DF", "09.063742.001-88", kInvalid, "prefix 09 is not issued yet"},
    // Mato Grosso: 11 digits, or the published 9 without the two zeros.
    {"MT", "13.000.001-9", kValid, "9 digits"},
    {"MT", "013000001-9", kInvalid, "10 digits"},
    // Rondônia before 2000: the office's code stays out of the check digit.
    {"RO", "102.62521-3", kValid, "another office's code"},
    {"RO", "0000003836302-0", kValid, "11 minus remainder 1 less 10"},
    {"RO", "0000003836302-1", kInvalid, "10 is no digit"},
    // Pernambuco's 14 digits: 11 minus the remainder, less 10 when over 9.
    {"PE", "18.1.150.0337840-1", kValid, "remainder 0"},
    {"PE", "18.1.150.0337846-0", kValid, "remainder 1"},
    // Bahia: the first digit (8 digits) or the second (9 digits) chooses the modulus.
    {"BA", "623456-99", kValid, "6: modulus 11"},
    {"BA", "623456-68", kInvalid, "6 with modulus 10 check digits"},
    {"BA", "723456-42", kValid, "7: modulus 11"},
    {"BA", "923456-30", kValid, "9: modulus 11"},
    {"BA", "923456-47", kInvalid, "9 with modulus 10 check digits"},
    {"BA", "823456-84", kValid, "8: modulus 10"},
    {"BA", "823456-06", kInvalid, "8 with modulus 11 check digits"},
    {"BA", "1923456-12", kValid, "second digit 9: modulus 11"},
    {"BA", "1923456-19", kInvalid, "second digit 9 with modulus 10 check digits"},
    {"BA", "1823456-56", kValid, "second digit 8: modulus 10"},
    {"BA", "1823456-69", kInvalid, "second digit 8 with modulus 11 check digits"},
    {"BA", "12345-663", kValid, "separators anywhere"},
    // Tocantins: 9 digits since 2002; 11 before, with the kind of firm 01, 02, 03 or 99.
    {"TO", "29.022.783-6", kValid, "9 digits"},
    {"TO", "29.99.022783-6", kValid, "kind 99"},
    {"TO", "29.04.022783-6", kInvalid, "kind 04 does not exist"},
    // Amapá: three ranges, each with its own p and d.
    {"AP", "03.017.000-7", kValid, "last number of the first range"},
    {"AP", "03.017.001-1", kValid, "first number of the second range"},
    {"AP", "03.017.007-1", kValid, "second range, 11 gives d = 1"},
    {"AP", "03.017.007-0", kInvalid, "second range, 11 is not 0"},
    {"AP", "03.017.002-0", kValid, "second range, 10 gives 0"},
    {"AP", "03.019.022-5", kValid, "last number of the second range"},
    {"AP", "03.019.023-1", kValid, "first number of the third range"},
    {"AP", "03.019.029-0", kValid, "third range, 11 gives d = 0"},
    {"AP", "03.000.002-0", kValid, "first range, 11 gives d = 0"},
    {"AP", "04.012.345-6", kInvalid, "prefix 04"},
    // Alagoas: the third digit no longer stays within the old kinds of firm.
    {"AL", "243000049", kValid, "kind 3, rural producer"},
    {"AL", "241000041", kValid, "third digit 1"},
    {"AL", "249000040", kValid, "third digit 9"},
    {"AL", "249000041", kInvalid, "third digit 9, wrong check digit"},
    // Mato Grosso do Sul: 28 and 50.
    {"MS", "50.123.456-0", kValid, "prefix 50"},
    {"MS", "51.000.000-2", kInvalid, "prefix 51 is not issued"},
    // Pará: 15 and 75 to 79.
    {"PA", "76.000.002-6", kValid, "prefix 76"},
    {"PA", "77.123.456-2", kValid, "prefix 77"},
    {"PA", "78.000.002-1", kValid, "prefix 78"},
    {"PA", "79.000.002-4", kValid, "prefix 79"},
    {"PA", "74.000.002-0", kInvalid, "prefix 74 is not issued"},
    {"PA", "80.000.002-1", kInvalid, "prefix 80 is not issued"},
    // The other fixed prefixes, check digits computed as for the right prefix.
    {"AC", "02.004.823/001-94", kInvalid, "Acre starts 01"},
    {"MA", "13.000.038-8", kInvalid, "Maranhão starts 12"},
    {"MS", "29.303.759-0", kInvalid, "Mato Grosso do Sul starts 28 or 50"},
    {"PA", "16.999.999-8", kInvalid, "Pará starts 15 or 75 to 79"},
    {"RN", "21.004.004-1", kInvalid, "Rio Grande do Norte starts 20"},
    {"RR", "25.006.628-3", kInvalid, "Roraima starts 24"},
    {"RN", "20.0.040.040-0", kValid, "10 digits"},
    // Both check digits count where there are two, and São Paulo's stand inside the number.
    {"AC", "01.004.823/001-13", kInvalid, "second check digit"},
    {"DF", "073.00001.001-08", kInvalid, "second check digit"},
    {"MG", "062.307.904/0082", kInvalid, "second check digit"},
    {"MG", "062.307.904/0091", kInvalid, "first check digit"},
    {"PR", "123.45678-51", kInvalid, "second check digit"},
    {"PE", "0321418-41", kInvalid, "second check digit"},
    {"BA", "123456-64", kInvalid, "second check digit, 8 digits"},
    {"BA", "1234567-49", kInvalid, "second check digit, 9 digits"},
    {"SP", "110.042.490.115", kInvalid, "12th digit"},
    {"SP", "110.042.491.114", kInvalid, "9th digit"},
    {"SP", "P-01100424.4/002", kInvalid, "producer's check digit"},
    {"SP", "P-01100424.3/003", kValid, "producer's last three digits stay out of the check"},
    // A number of zeros only is no registration, whatever the rule would compute.
    {"SC", "000.000.000", kInvalid, "zeros"},
    {"RO", "0000000000000-0", kInvalid, "zeros"},
};

TEST(Checker, FormsAndSpecialCases)
{
    expectAll(std::begin(kSpecialForms), std::end(kSpecialForms));
}

// What the plug-in may pass: the number as typed (dots already removed or not) and the
// state field.
const Case kTypedInput[] = {
    {"MA", "120000385", kValid, "digits only"},
    {"MA", "12.000.038-5", kValid, "dots and dash"},
    {"MA", "12000038-5", kValid, "dash"},
    {"MA", "12/000/038-5", kValid, "slashes"},
    {"MA", " 12 000 038 5 ", kValid, "blanks, leading and trailing too"},
    {"MA", "12..000--038//5", kValid, "doubled separators"},
    {"ma", "12.000.038-5", kValid, "lower-case state"},
    {"Ma", "12.000.038-5", kValid, "mixed-case state"},
    {" MA ", "12.000.038-5", kValid, "blanks around the state"},
    {"MA", "", kInvalid, "empty"},
    {"MA", " ./-", kInvalid, "separators only"},
    {"MA", "ISENTO", kInvalid, "the exempt word is the caller's business"},
    {"MA", "isento", kInvalid, "the exempt word in lower case"},
    {"MA", "12A000385", kInvalid, "a letter"},
    {"MA", "I2.000.038-5", kInvalid, "letter I for 1"},
    {"MA", "12.000.038-5X", kInvalid, "a trailing letter"},
    {"MA", "12_000_038-5", kInvalid, "underscore is no separator"},
    {"MA", "12,000,038-5", kInvalid, "comma is no separator"},
    {"MA", "12.000.038-5\t", kInvalid, "tab is no separator"},
    {"MA", "12.000.038-5\xB0", kInvalid, "a Latin-1 sign"},
    {"MA", "12000038", kInvalid, "one digit short"},
    {"MA", "1200003850", kInvalid, "one digit over"},
    {"MG", "062.307.904/008", kInvalid, "Minas Gerais with 12 digits"},
    {"XX", "12.000.038-5", kInvalid, "unknown state"},
    {"BR", "12.000.038-5", kInvalid, "the country is no state"},
    {"", "12.000.038-5", kInvalid, "no state"},
    {"M", "12.000.038-5", kInvalid, "one letter"},
    {"MAA", "12.000.038-5", kInvalid, "three letters"},
    {"M A", "12.000.038-5", kInvalid, "a blank inside the state"},
    {"M\xC1", "12.000.038-5", kInvalid, "a Latin-1 letter in the state"},
};

TEST(Checker, TypedInput)
{
    expectAll(std::begin(kTypedInput), std::end(kTypedInput));
}

TEST(Checker, NullArgumentsAreInvalid)
{
    EXPECT_EQ(ConsisteInscricaoEstadual(nullptr, "MA"), kInvalid);
    EXPECT_EQ(ConsisteInscricaoEstadual("120000385", nullptr), kInvalid);
    EXPECT_EQ(ConsisteInscricaoEstadual(nullptr, nullptr), kInvalid);
}

} // namespace
