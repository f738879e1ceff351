#include "checker/Modulus.h"

#include <stdexcept>

namespace checker::modulus {

long number(std::string_view digits)
{
    long result = 0;
    for (char c : digits)
        result = result * 10 + value(c);
    return result;
}

int weightedSum(std::string_view digits, std::initializer_list<int> weights)
{
    if (digits.size() != weights.size())
        throw std::logic_error("weight table does not match the registration's length");
    int sum = 0;
    auto weight = weights.begin();
    for (char c : digits)
        sum += value(c) * *weight++;
    return sum;
}

int descendingSum(std::string_view digits)
{
    int sum = 0;
    int weight = static_cast<int>(digits.size()) + 1;
    for (char c : digits)
        sum += value(c) * weight--;
    return sum;
}

int complement11(int sum)
{
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

int complement10(int sum)
{
    const int rest = sum % 10;
    return rest == 0 ? 0 : 10 - rest;
}

std::string withDescendingCheck(std::string_view body)
{
    return std::string(body) + digitChar(complement11(descendingSum(body)));
}

void appendComplement11(std::string &registration, std::initializer_list<int> weights)
{
    registration += digitChar(complement11(weightedSum(registration, weights)));
}

} // namespace checker::modulus
