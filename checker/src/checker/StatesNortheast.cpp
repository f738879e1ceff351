// Alagoas, Bahia, Ceará, Maranhão, Paraíba, Pernambuco, Piauí, Rio Grande do Norte and
// Sergipe.
#include "checker/Modulus.h"
#include "checker/States.h"

namespace checker {
namespace {

using namespace modulus;

// Ten times the weighted sum, modulo 11; a remainder of 10 gives 0 (Alagoas, Rio Grande
// do Norte).
int timesTenDigit(int sum)
{
    const int rest = sum * 10 % 11;
    return rest == 10 ? 0 : rest;
}

// Alagoas: 24NNNNNN-D. The third digit once told the kind of firm (0 normal, 3 rural
// producer, 5 substitute, 7 itinerant micro-firm, 8 micro-firm); the office has since
// numbered past those digits and any digit stands there in registrations in use.
std::string alagoas(std::string_view body)
{
    if (body.size() != 8 || !body.starts_with("24"))
        return {};
    return std::string(body) + digitChar(timesTenDigit(descendingSum(body)));
}

// Bahia: NNNNNN-DD (8 digits) or NNNNNNN-DD (9 digits). The first digit of 8-digit numbers,
// the second of 9-digit ones, chooses the modulus: 10 for 0 to 5 and 8, 11 for 6, 7 and 9.
// The second check digit comes first, from the number alone; the first from the number
// followed by the second.
std::string bahia(std::string_view body)
{
    if (body.size() != 6 && body.size() != 7)
        return {};
    const char selector = body.size() == 6 ? body[0] : body[1];
    const bool byTen = std::string_view("0123458").find(selector) != std::string_view::npos;
    const auto checkDigit = [byTen](int sum) { return byTen ? complement10(sum) : complement11(sum); };
    const char second = digitChar(checkDigit(descendingSum(body)));
    const char first = digitChar(checkDigit(descendingSum(std::string(body) + second)));
    return std::string(body) + first + second;
}

// Ceará, Paraíba, Piauí and Sergipe: NN.NNN.NNN-D, plain modulus 11.
std::string plainModulus11(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

// Maranhão: 12.NNN.NNN-D.
std::string maranhao(std::string_view body)
{
    if (!body.starts_with("12"))
        return {};
    return plainModulus11(body);
}

// Pernambuco (e-Fisco): NNNNNNN-DD, each check digit by modulus 11 over what precedes it.
std::string pernambuco(std::string_view body)
{
    if (body.size() != 7)
        return {};
    std::string registration(body);
    registration += digitChar(complement11(descendingSum(registration)));
    registration += digitChar(complement11(descendingSum(registration)));
    return registration;
}

// Pernambuco's older 14-digit numbers: NN.N.NNN.NNNNNNN-D; 11 minus the remainder, less 10
// when that is over 9.
std::string pernambucoOld(std::string_view body)
{
    if (body.size() != 13)
        return {};
    const int check = 11 - weightedSum(body, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    return std::string(body) + digitChar(check > 9 ? check - 10 : check);
}

// Rio Grande do Norte: 20.NNN.NNN-D or 20.N.NNN.NNN-D.
std::string rioGrandeDoNorte(std::string_view body)
{
    if ((body.size() != 8 && body.size() != 9) || !body.starts_with("20"))
        return {};
    return std::string(body) + digitChar(timesTenDigit(descendingSum(body)));
}

} // namespace

std::vector<State> northeastStates()
{
    return {
        {"AL", {checkDigitsLast(9, 1, alagoas)}},
        {"BA", {checkDigitsLast(8, 2, bahia), checkDigitsLast(9, 2, bahia)}},
        {"CE", {checkDigitsLast(9, 1, plainModulus11)}},
        {"MA", {checkDigitsLast(9, 1, maranhao)}},
        {"PB", {checkDigitsLast(9, 1, plainModulus11)}},
        {"PE", {checkDigitsLast(9, 2, pernambuco), checkDigitsLast(14, 1, pernambucoOld)}},
        {"PI", {checkDigitsLast(9, 1, plainModulus11)}},
        {"RN", {checkDigitsLast(9, 1, rioGrandeDoNorte), checkDigitsLast(10, 1, rioGrandeDoNorte)}},
        {"SE", {checkDigitsLast(9, 1, plainModulus11)}},
    };
}

} // namespace checker
