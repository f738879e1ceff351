#pragma once
// Arithmetic shared by the states' check-digit rules. Registrations are strings of ASCII
// digits; weights are listed from the left, the way the finance offices publish them.
#include <initializer_list>
#include <string>
#include <string_view>

namespace checker::modulus {

inline int value(char digit) { return digit - '0'; }
inline char digitChar(int value) { return static_cast<char>('0' + value); }

// The digits read as a whole number ("03017000" gives 3017000).
long number(std::string_view digits);

// Sum of each digit times the weight in the same place. The two must be the same length;
// every rule checks the body's length before it gets here.
int weightedSum(std::string_view digits, std::initializer_list<int> weights);

// Weights that count down to 2 at the last digit: 9,8,...,2 for eight digits, 10,...,2 for
// nine. Most states weight their digits this way.
int descendingSum(std::string_view digits);

// Eleven minus the remainder of the sum by 11, where remainders 0 and 1 give 0.
int complement11(int sum);

// Ten minus the remainder of the sum by 10, where remainder 0 gives 0.
int complement10(int sum);

// The body followed by complement11 of its descending sum: the whole rule of most states
// with 9-digit registrations.
std::string withDescendingCheck(std::string_view body);

// Appends to the registration its next check digit by complement11 of the given weights.
void appendComplement11(std::string &registration, std::initializer_list<int> weights);

} // namespace checker::modulus
