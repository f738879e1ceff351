#pragma once
// Reading what people type into a registration field and a state field.
#include <optional>
#include <string>
#include <string_view>

namespace checker {

struct TypedRegistration {
    std::string digits;    // the digits alone
    bool producer = false; // started with "P" (São Paulo's rural producers)
};

// The digits of a typed registration. The separators people type (". - /" and blanks) are
// skipped anywhere; a "P" may come first. Anything else, or no digit at all, gives nothing.
std::optional<TypedRegistration> readRegistration(std::string_view text);

// The two-letter state code in upper case; blanks around it are skipped. Anything that is
// not two ASCII letters gives nothing.
std::optional<std::string> readStateCode(std::string_view text);

} // namespace checker
