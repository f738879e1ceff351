#include "checker/Registration.h"

#include "checker/States.h"
#include "checker/TypedText.h"

#include <algorithm>

namespace checker {

namespace {

bool onlyZeros(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::string withoutCheckDigits(std::string_view digits, const Form &form)
{
    std::string body;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (std::find(form.checkPositions.begin(), form.checkPositions.end(), i)
            == form.checkPositions.end())
            body += digits[i];
    }
    return body;
}

} // namespace

bool isValidRegistration(std::string_view uf, std::string_view number)
{
    const auto code = readStateCode(uf);
    const auto typed = readRegistration(number);
    if (!code || !typed || onlyZeros(typed->digits))
        return false;
    const State *state = findState(*code);
    if (!state)
        return false;
    for (const Form &form : state->forms) {
        if (form.producer != typed->producer || form.length != typed->digits.size())
            continue;
        if (form.complete(withoutCheckDigits(typed->digits, form)) == typed->digits)
            return true;
        if (form.alsoValid && form.alsoValid(typed->digits))
            return true;
    }
    return false;
}

std::string completeRegistration(std::string_view uf, std::string_view body)
{
    const auto code = readStateCode(uf);
    const auto typed = readRegistration(body);
    if (!code || !typed || onlyZeros(typed->digits))
        return {};
    const State *state = findState(*code);
    if (!state)
        return {};
    for (const Form &form : state->forms) {
        if (form.producer != typed->producer || form.bodyLength() != typed->digits.size())
            continue;
        std::string registration = form.complete(typed->digits);
        if (registration.empty() || onlyZeros(registration))
            continue;
        return form.producer ? "P" + registration : registration;
    }
    return {};
}

} // namespace checker
