#pragma once
// What the search and filter dialogs share in their looks: the tick on their OK buttons.
#include <QIcon>

namespace search {

// The green tick of the OK buttons.
QIcon okGlyph();

} // namespace search
