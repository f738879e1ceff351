#pragma once
// The hourglass for a long action, as a scope guard: the cursor it set is taken back when
// the guard goes out of scope, whether the action ends normally or with an exception.
// Guards nest: the default cursor returns when the outermost one ends.
//
//     void TF_X::B_AtualizaClick()
//     {
//         ui::WaitCursor wait;
//         MainTable->open();   // may throw; the cursor is restored all the same
//     }

#include <QCursor>
#include <QGuiApplication>

namespace ui {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace ui
