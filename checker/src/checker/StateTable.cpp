#include "checker/States.h"

#include <map>

namespace checker {

Form checkDigitsLast(std::size_t length, std::size_t checkDigits,
                     std::string (*complete)(std::string_view body))
{
    Form form;
    form.length = length;
    for (std::size_t i = length - checkDigits; i < length; ++i)
        form.checkPositions.push_back(i);
    form.complete = complete;
    return form;
}

namespace {

std::map<std::string_view, State> buildTable()
{
    std::map<std::string_view, State> table;
    for (auto region : {northStates, northeastStates, centreWestStates, southeastStates,
                        southStates}) {
        for (State &state : region())
            table.emplace(state.uf, std::move(state));
    }
    return table;
}

} // namespace

const State *findState(std::string_view uf)
{
    static const std::map<std::string_view, State> table = buildTable();
    const auto it = table.find(uf);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace checker
