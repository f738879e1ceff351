// Paraná, Rio Grande do Sul and Santa Catarina.
#include "checker/Modulus.h"
#include "checker/States.h"

namespace checker {
namespace {

using namespace modulus;

// Paraná: NNN.NNNNN-DD, two check digits by modulus 11.
std::string parana(std::string_view body)
{
    if (body.size() != 8)
        return {};
    std::string registration(body);
    appendComplement11(registration, {3, 2, 7, 6, 5, 4, 3, 2});
    appendComplement11(registration, {4, 3, 2, 7, 6, 5, 4, 3, 2});
    return registration;
}

// Rio Grande do Sul: NNN/NNNNNNN, the first three digits the municipality.
std::string rioGrandeDoSul(std::string_view body)
{
    if (body.size() != 9)
        return {};
    std::string registration(body);
    appendComplement11(registration, {2, 9, 8, 7, 6, 5, 4, 3, 2});
    return registration;
}

// Santa Catarina: NNN.NNN.NND.
std::string santaCatarina(std::string_view body)
{
    if (body.size() != 8)
        return {};
    return withDescendingCheck(body);
}

} // namespace

std::vector<State> southStates()
{
    return {
        {"PR", {checkDigitsLast(10, 2, parana)}},
        {"RS", {checkDigitsLast(10, 1, rioGrandeDoSul)}},
        {"SC", {checkDigitsLast(9, 1, santaCatarina)}},
    };
}

} // namespace checker
