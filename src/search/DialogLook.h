#pragma once
// What the search and filter dialogs share in their looks: the tick on their OK buttons and
// the first placement of a dialog that opens centred on the screen.
#include <QIcon>

class QWidget;

namespace search {

// The green tick of the OK buttons.
QIcon okGlyph();

// Moves the window so that its frame is centred on the available area of its screen.
void centreOnScreen(QWidget *window);

} // namespace search
