#pragma once
// Enter moves to the next control, as the system's forms handle it in their key preview:
//
//  - on a plain grid (a QTableView, or an editor open in one) the current column moves
//    one to the right, wrapping from the last visible column to the first of the same
//    row (in a row with cells to type in, to the next of those), and the key goes on to the
//    grid (not from an editor, which the move closes);
//  - on a memo (QPlainTextEdit, QTextEdit) nothing is done, so Enter starts a new line
//    (forms that do not spare memos pass memoKeepsEnter = false);
//  - on anything else the key is swallowed and the focus moves to the next control in
//    tab order.

class QKeyEvent;
class QTableView;
class QWidget;

namespace ui {

// Enter or the keypad's Enter, without Ctrl, Alt or Meta.
bool isEnterKey(const QKeyEvent *event);

// The plain grid `widget` is, or whose cell editor it is; nullptr otherwise.
QTableView *plainGridOf(QWidget *widget, const QWidget *form);

// Moves the grid's current cell to the next visible column of the same row, wrapping; in a
// row with cells that can be typed in, to the next of those.
void moveToNextColumn(QTableView *grid);

// Gives the focus to the control after the focused one in `form`'s tab order.
void focusNextControl(QWidget *form);

// Enter pressed with `target` as the receiving control of `form`: returns true when the
// key was consumed, false when it goes on to the control.
bool handleEnterKey(QWidget *form, QWidget *target, bool memoKeepsEnter = true);

} // namespace ui
