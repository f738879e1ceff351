#pragma once
// The states' registration rules: for each state, the written forms it issues and how each
// form's check digits follow from the rest of the number.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace checker {

// One written form of a state's registration, e.g. Bahia's 8-digit or 9-digit numbers.
struct Form {
    // Digits of the whole registration, check digits included (the "P" of São Paulo's rural
    // producers is not a digit).
    std::size_t length = 0;
    // Where the check digits stand among the digits, counted from 0.
    std::vector<std::size_t> checkPositions;
    // Written after a leading "P" (São Paulo's rural producers).
    bool producer = false;
    // The whole registration for a body (its digits without the check digits), or "" when
    // no registration of this form has that body (wrong length, a prefix the state does
    // not issue, no check digit possible).
    std::string (*complete)(std::string_view body) = nullptr;
    // Registrations the state issued against its own rule and still honours (Goiás has
    // one); null for the others.
    bool (*alsoValid)(std::string_view digits) = nullptr;

    std::size_t bodyLength() const { return length - checkPositions.size(); }
};

// A form whose check digits are its last `checkDigits` digits.
Form checkDigitsLast(std::size_t length, std::size_t checkDigits,
                     std::string (*complete)(std::string_view body));

struct State {
    std::string_view uf;
    std::vector<Form> forms;
};

// The states by region, each region's rules in its own file.
std::vector<State> northStates();      // AC AM AP PA RO RR TO
std::vector<State> northeastStates();  // AL BA CE MA PB PE PI RN SE
std::vector<State> centreWestStates(); // DF GO MS MT
std::vector<State> southeastStates();  // ES MG RJ SP
std::vector<State> southStates();      // PR RS SC

// The state with this two-letter code in upper case, or null.
const State *findState(std::string_view uf);

} // namespace checker
