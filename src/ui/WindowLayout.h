#pragma once
// The user's window layout, kept from one session to the next as desktop programs keep it:
// each window's place and size, and the column widths of its grids, per user, in Qt's
// settings (an INI file of the user's, organisation "Vorna", application
// "PropriedadeRural").
//
// A form places itself through placeWindow() when it is first shown:
//
//     void TF_Cadastro::showEvent(QShowEvent *event)
//     {
//         QDialog::showEvent(event);
//         if (!m_placed) {
//             m_placed = true;
//             ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Sizeable);
//         }
//     }
//
// From then on the window's layout is saved whenever it is hidden, and its next first
// showing, in this session or a later one, puts it back. Windows are told apart by their
// object name, grids by theirs and columns by their field; only grids whose columns the
// form gives are kept (a grid that shows whatever its statement selects has no columns of
// its own). A place that no screen shows any more is not used.
#include <QSettings>

#include <memory>

class QWidget;

namespace ui {

// Where a window goes when nothing is kept for it: centred on its screen, or where it is.
enum class WindowPlacement { Centred, AsIs };
// Whether the user may change the window's size: a fixed one keeps only its place.
enum class WindowSize { Sizeable, Fixed };

// The settings the layout is kept in.
std::unique_ptr<QSettings> layoutSettings();

// Puts the window where the user left it (its size too when sizeable, and its grids'
// column widths), else as `placement` says; and keeps its layout from now on.
void placeWindow(QWidget *window, WindowPlacement placement, WindowSize size);

// The window's layout into the settings, and back; restoreWindowLayout is false when
// nothing is kept for the window (or it has no object name).
void saveWindowLayout(const QWidget *window);
bool restoreWindowLayout(QWidget *window, WindowSize size);

} // namespace ui
