#pragma once
// Read-only data controls look read-only: an edit or memo the user cannot type in shows the
// window's ground instead of the white of a field to fill, as the system's read-only fields
// do; made editable again, it gets its own ground back.
//
//     void DBEdit::changeEvent(QEvent *event)
//     {
//         if (event->type() == QEvent::ReadOnlyChange)
//             ui::showReadOnly(this, isReadOnly());
//         QLineEdit::changeEvent(event);
//     }
class QWidget;

namespace ui {

void showReadOnly(QWidget *control, bool readOnly);

} // namespace ui
