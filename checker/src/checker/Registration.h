#pragma once
// The checker's C++ face, for this program's own code (demo data, tests). The plug-in
// itself reaches the checker only through the library's C export, ConsisteInscricaoEstadual.
#include <string>
#include <string_view>

namespace checker {

// True when `number` is a valid registration of the state `uf` (two letters, either case).
// The separators people type (". - /" and blanks) are ignored, and São Paulo's rural
// producers write a "P" first. A number of zeros only is never valid.
bool isValidRegistration(std::string_view uf, std::string_view number);

// The registration whose body (its digits without the check digits; a leading "P" for São
// Paulo's rural producers) is `body`, check digits in place and no separators, e.g.
// ("SP", "1100424911") gives "110042490114" and ("SP", "P01100424002") gives "P011004243002".
// "" when no form of that state has such a body: unknown state, wrong length, a prefix the
// state does not issue, or a body for which no check digit exists.
std::string completeRegistration(std::string_view uf, std::string_view body);

} // namespace checker
