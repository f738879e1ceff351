// checker::completeRegistration: the check digits for a body, as the demo data and the
// tests build registrations; every registration it gives passes the C export.
#include "checker/Registration.h"
#include "insce32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Completion {
    const char *uf;
    const char *body;
    const char *expected; // "" when no registration has that body
};

const Completion kCompletions[] = {
    // The published examples without their check digits.
    {"AC", "01004823001", "0100482300112"},
    {"AL", "24000004", "240000048"},
    {"AL", "24225817", "242258174"},
    {"MS", "50000000", "500000000"},
    {"PA", "75000002", "750000023"},
    {"AP", "03012345", "030123459"},
    {"AP", "03017007", "030170071"},
    {"BA", "123456", "12345663"},
    {"BA", "612345", "61234557"},
    {"BA", "1234567", "123456748"},
    {"BA", "1623456", "162345651"},
    {"DF", "08063742001", "0806374200106"},
    {"GO", "10103105", "101031051"},
    {"GO", "20024521", "200245210"},
    {"MG", "06230790400", "0623079040081"},
    {"MT", "0013000001", "00130000019"},
    {"MT", "13000001", "130000019"},
    {"PE", "0321418", "032141840"},
    {"PE", "1810010000004", "18100100000049"},
    {"PR", "12345678", "1234567850"},
    {"RJ", "9999999", "99999993"},
    {"RN", "200040040", "2000400400"},
    {"RO", "10162521", "101625213"},
    {"RO", "0000000062521", "00000000625213"},
    {"RR", "24006628", "240066281"},
    {"RS", "224365879", "2243658792"},
    {"SC", "25104085", "251040852"},
    {"SP", "1100424911", "110042490114"},
    {"SP", "P01100424002", "P011004243002"},
    {"TO", "2901022783", "29010227836"},
    {"TO", "29022783", "290227836"},
    // Separators and a lower-case state are read as in a check.
    {"ac", "01.004.823/001", "0100482300112"},
    {"SP", "p-01100424/002", "P011004243002"},
    // No registration has these bodies.
    {"AC", "0100482300", ""},           // one digit short
    {"AC", "02004823001", ""},          // Acre starts 01
    {"AL", "25225817", ""},             // Alagoas starts 24
    {"PA", "74000002", ""},             // no prefix 74
    {"GO", "19024521", ""},             // no prefix 19
    {"MG", "0623079040", ""},           // one digit short
    {"SC", "00000000", ""},             // zeros
    {"AM", "00000000", ""},             // zeros
    {"GO", "P10987654", ""},            // a P outside São Paulo
    {"SP", "P0110042400", ""},          // producer's body one digit short
    {"XX", "12345678", ""},             // no such state
    {"SP", "11004249I1", ""},           // a letter I
};

TEST(CompleteRegistration, GivesTheCheckDigits)
{
    for (const auto &row : kCompletions) {
        SCOPED_TRACE(std::string(row.uf) + " " + row.body);
        EXPECT_EQ(checker::completeRegistration(row.uf, row.body), row.expected);
    }
}

TEST(CompleteRegistration, ItsRegistrationsPassTheExport)
{
    for (const auto &row : kCompletions) {
        const std::string registration = checker::completeRegistration(row.uf, row.body);
        if (registration.empty())
            continue;
        SCOPED_TRACE(std::string(row.uf) + " " + registration);
        EXPECT_EQ(ConsisteInscricaoEstadual(registration.c_str(), row.uf), 0);
        EXPECT_TRUE(checker::isValidRegistration(row.uf, registration));
    }
}

} // namespace
