// Distrito Federal, Goiás, Mato Grosso do Sul and Mato Grosso.
#include "checker/Modulus.h"
#include "checker/States.h"

namespace checker {
namespace {

using namespace modulus;

// Distrito Federal: 07.NNNNNN.NNN-DD, and 08 since the 07 numbers ran out (2020).
std::string distritoFederal(std::string_view body)
{
    if (body.size() != 11 || !(body.starts_with("07") || body.starts_with("08")))
        return {};
    std::string registration(body);
    appendComplement11(registration, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    appendComplement11(registration, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return registration;
}

bool goiasPrefix(std::string_view body)
{
    const long prefix = number(body.substr(0, 2));
    return prefix == 10 || prefix == 11 || prefix == 15 || (prefix >= 20 && prefix <= 29);
}

// Goiás: AB.NNN.NNN-D, AB 10, 11 or 15 and, since 2022, 20 to 29. A remainder of 1 gives 1
// for the numbers 10103105 to 10119997 and 0 for all others.
std::string goias(std::string_view body)
{
    if (body.size() != 8 || !goiasPrefix(body))
        return {};
    const int rest = descendingSum(body) % 11;
    int check = 11 - rest;
    if (rest == 0) {
        check = 0;
    } else if (rest == 1) {
        const long n = number(body);
        check = n >= 10103105 && n <= 10119997 ? 1 : 0;
    }
    return std::string(body) + digitChar(check);
}

// Goiás honours 11.094.402 with either check digit, 0 or 1.
bool goiasAlsoValid(std::string_view digits)
{
    return digits == "110944020" || digits == "110944021";
}

// Mato Grosso do Sul: 28.NNN.NNN-D, and 50.NNN.NNN-D for the numbers issued since the
// 28 numbers ran out; one rule for both.
std::string matoGrossoDoSul(std::string_view body)
{
    if (body.size() != 8 || !(body.starts_with("28") || body.starts_with("50")))
        return {};
    return withDescendingCheck(body);
}

// Mato Grosso: NNNNNNNNNN-D, 11 digits with the zeros on the left.
std::string matoGrosso(std::string_view body)
{
    if (body.size() != 10)
        return {};
    std::string registration(body);
    appendComplement11(registration, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return registration;
}

// Mato Grosso's 9-digit form (Portaria SEFAZ 086/2023): NN.NNN.NNN-D, the same number
// without the two zeros on the left.
std::string matoGrossoNineDigits(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

} // namespace

std::vector<State> centreWestStates()
{
    Form goiasForm = checkDigitsLast(9, 1, goias);
    goiasForm.alsoValid = goiasAlsoValid;
    return {
        {"DF", {checkDigitsLast(13, 2, distritoFederal)}},
        {"GO", {goiasForm}},
        {"MS", {checkDigitsLast(9, 1, matoGrossoDoSul)}},
        {"MT", {checkDigitsLast(11, 1, matoGrosso), checkDigitsLast(9, 1, matoGrossoNineDigits)}},
    };
}

} // namespace checker
