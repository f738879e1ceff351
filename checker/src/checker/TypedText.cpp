#include "checker/TypedText.h"

namespace checker {

namespace {

bool isSeparator(char c) { return c == '.' || c == '-' || c == '/' || c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<TypedRegistration> readRegistration(std::string_view text)
{
    TypedRegistration typed;
    bool started = false;
    for (char c : text) {
        if (isSeparator(c))
            continue;
        if (isDigit(c))
            typed.digits += c;
        else if ((c == 'P' || c == 'p') && !started)
            typed.producer = true;
        else
            return std::nullopt;
        started = true;
    }
    if (typed.digits.empty())
        return std::nullopt;
    return typed;
}

std::optional<std::string> readStateCode(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.size() != 2)
        return std::nullopt;
    std::string code;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        code += c;
    }
    return code;
}

} // namespace checker
