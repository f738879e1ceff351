// Acre, Amazonas, Amapá, Pará, Rondônia, Roraima and Tocantins.
#include "checker/Modulus.h"
#include "checker/States.h"

namespace checker {
namespace {

using namespace modulus;

// Acre: 01.NNN.NNN/NNN-DD, two check digits by modulus 11.
std::string acre(std::string_view body)
{
    if (body.size() != 11 || !body.starts_with("01"))
        return {};
    std::string registration(body);
    appendComplement11(registration, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    appendComplement11(registration, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return registration;
}

// Amazonas: NN.NNN.NNN-D. The published rule takes 11 minus the sum itself when the sum
// is under 11; for every sum a body can have that is the plain rule (a sum of 0, all
// zeros, is no registration anyway).
std::string amazonas(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

// Amapá: 03.NNN.NNN-D. The office numbered in three ranges, each adding its own p to the
// sum and giving its own d where 11 minus the remainder comes to 11.
std::string amapa(std::string_view body)
{
    if (body.size() != 8 || !body.starts_with("03"))
        return {};
    const long n = number(body);
    int p = 0;
    int d = 0;
    if (n <= 3017000) {
        p = 5;
        d = 0;
    } else if (n <= 3019022) {
        p = 9;
        d = 1;
    }
    int check = 11 - (p + descendingSum(body)) % 11;
    if (check == 10)
        check = 0;
    else if (check == 11)
        check = d;
    return std::string(body) + digitChar(check);
}

// Pará: 15.NNN.NNN-D, and since the new numbering (2024) also 75 to 79 in front; one
// rule for all.
bool paraPrefix(std::string_view body)
{
    const long prefix = number(body.substr(0, 2));
    return prefix == 15 || (prefix >= 75 && prefix <= 79);
}

std::string para(std::string_view body)
{
    if (body.size() != 8 || !paraPrefix(body))
        return {};
    return withDescendingCheck(body);
}

// Rondônia subtracts 10 where 11 minus the remainder gives 10 or 11.
int rondoniaDigit(int sum)
{
    const int check = 11 - sum % 11;
    return check >= 10 ? check - 10 : check;
}

// Rondônia since 2000: 13 digits and a check digit (the old numbers padded with zeros).
std::string rondonia(std::string_view body)
{
    if (body.size() != 13)
        return {};
    const int sum = weightedSum(body, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return std::string(body) + digitChar(rondoniaDigit(sum));
}

// Rondônia before 2000: AAA.NNNNN-D, the office's code AAA and the number NNNNN; only the
// number enters the check digit.
std::string rondoniaBefore2000(std::string_view body)
{
    if (body.size() != 8)
        return {};
    const int sum = weightedSum(body.substr(3), {6, 5, 4, 3, 2});
    return std::string(body) + digitChar(rondoniaDigit(sum));
}

// Roraima: 24NNNNNN-D, weights 1 to 8 and modulus 9; the remainder is the digit.
std::string roraima(std::string_view body)
{
    if (body.size() != 8 || !body.starts_with("24"))
        return {};
    return std::string(body) + digitChar(weightedSum(body, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

// Tocantins since 2002: NN.NNN.NNN-D.
std::string tocantins(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

// Tocantins before 2002: NN TT NNNNNN D, where TT is the kind of firm (01 rural producer,
// 02 industry and trade, 03 rudimentary firm, 99 old register) and stays out of the sum.
std::string tocantinsBefore2002(std::string_view body)
{
    if (body.size() != 10)
        return {};
    const std::string_view kind = body.substr(2, 2);
    if (kind != "01" && kind != "02" && kind != "03" && kind != "99")
        return {};
    const std::string counted = std::string(body.substr(0, 2)) + std::string(body.substr(4));
    return std::string(body) + digitChar(complement11(descendingSum(counted)));
}

} // namespace

std::vector<State> northStates()
{
    return {
        {"AC", {checkDigitsLast(13, 2, acre)}},
        {"AM", {checkDigitsLast(9, 1, amazonas)}},
        {"AP", {checkDigitsLast(9, 1, amapa)}},
        {"PA", {checkDigitsLast(9, 1, para)}},
        {"RO", {checkDigitsLast(14, 1, rondonia), checkDigitsLast(9, 1, rondoniaBefore2000)}},
        {"RR", {checkDigitsLast(9, 1, roraima)}},
        {"TO", {checkDigitsLast(9, 1, tocantins), checkDigitsLast(11, 1, tocantinsBefore2002)}},
    };
}

} // namespace checker
