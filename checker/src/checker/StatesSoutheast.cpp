// Espírito Santo, Minas Gerais, Rio de Janeiro and São Paulo.
#include "checker/Modulus.h"
#include "checker/States.h"

namespace checker {
namespace {

using namespace modulus;

// Espírito Santo: NNN.NNN.NN-D.
std::string espiritoSanto(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

// Minas Gerais: MMM.NNN.NNN/OODD, the municipality MMM, the number, the order OO of the
// establishment. First check digit: a 0 goes in after the municipality, the twelve digits
// are weighted 1,2,1,2,... from the left and the digits of every product are added; the
// digit takes the sum up to the next ten. Second: modulus 11 over the eleven digits and
// the first check digit.
std::string minasGerais(std::string_view body)
{
    if (body.size() != 11)
        return {};
    const std::string spread = std::string(body.substr(0, 3)) + '0' + std::string(body.substr(3));
    int sum = 0;
    for (std::size_t i = 0; i < spread.size(); ++i) {
        const int product = value(spread[i]) * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    std::string registration(body);
    registration += digitChar((10 - sum % 10) % 10);
    appendComplement11(registration, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return registration;
}

// Rio de Janeiro: NN.NNN.NN-D.
std::string rioDeJaneiro(std::string_view body)
{
    if (body.size() != 7)
        return {};
    std::string registration(body);
    appendComplement11(registration, {2, 7, 6, 5, 4, 3, 2});
    return registration;
}

// São Paulo keeps the rightmost digit of the remainder by 11 (a remainder of 10 gives 0).
char saoPauloDigit(int sum) { return digitChar(sum % 11 % 10); }

int saoPauloFirstSum(std::string_view eightDigits)
{
    return weightedSum(eightDigits, {1, 3, 4, 5, 6, 7, 8, 10});
}

// São Paulo, industry and trade: NNN.NNN.NND.NND, check digits in the 9th and 12th places.
std::string saoPaulo(std::string_view body)
{
    if (body.size() != 10)
        return {};
    std::string registration(body.substr(0, 8));
    registration += saoPauloDigit(saoPauloFirstSum(registration));
    registration += body.substr(8);
    registration += saoPauloDigit(weightedSum(registration, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return registration;
}

// São Paulo, rural producers: P-NNNNNNNN.D/NNN, the check digit in the 9th digit's place
// over the eight digits before it.
std::string saoPauloProducer(std::string_view body)
{
    if (body.size() != 11)
        return {};
    std::string registration(body.substr(0, 8));
    registration += saoPauloDigit(saoPauloFirstSum(registration));
    registration += body.substr(8);
    return registration;
}

} // namespace

std::vector<State> southeastStates()
{
    Form trade;
    trade.length = 12;
    trade.checkPositions = {8, 11};
    trade.complete = saoPaulo;
    Form producer;
    producer.length = 12;
    producer.checkPositions = {8};
    producer.producer = true;
    producer.complete = saoPauloProducer;
    return {
        {"ES", {checkDigitsLast(9, 1, espiritoSanto)}},
        {"MG", {checkDigitsLast(13, 2, minasGerais)}},
        {"RJ", {checkDigitsLast(8, 1, rioDeJaneiro)}},
        {"SP", {trade, producer}},
    };
}

} // namespace checker
