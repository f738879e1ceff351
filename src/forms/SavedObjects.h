#pragma once
// What the record form remembers while it shows a row view-only: entry 0 holds the form's own
// show handler, detached meanwhile; each later entry one component whose state was taken
// away, with the state to give back. The list grows as entries are written.
//
// Which components count, by their exact class (a subclass does not count), as the system's
// kinds of component:
//   "TSpeedButton"  a ui::ToolBarButton
//   "TMenuItem"     a QAction that is an item of a menu
//   "TDBGrid"       a ui::DBGrid
#include "ui/data/FieldLink.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace forms {

struct TSavedObject {
    QPointer<QObject> SavedObject;  // the component (entries 1 and up)
    QString SavedClass;             // its kind, as above: decides how it is restored
    bool Enabled = false;           // buttons and menu items
    bool ReadOnly = false;          // grids
    ui::NotifyEvent OnShow;         // entry 0: the form's detached show handler
};

class TSavedObjects {
public:
    TSavedObjects() : m_entries(1) {}

    // The entry, created (empty) when the list is shorter.
    TSavedObject &operator[](int index);
    const TSavedObject &operator[](int index) const { return m_entries.at(std::size_t(index)); }
    int capacity() const { return int(m_entries.size()); }

private:
    std::vector<TSavedObject> m_entries;
};

inline constexpr char SpeedButtonClass[] = "TSpeedButton";
inline constexpr char MenuItemClass[] = "TMenuItem";
inline constexpr char DBGridClass[] = "TDBGrid";

// The kind of a component as listed above; empty for any other.
QString savedClassOf(const QObject *component);

// The components of a form, in creation order, depth first: its widgets, actions and menus,
// but not what belongs to another window that the form holds (a dialog it created).
QList<QObject *> formComponents(QWidget *form);

// Records the component's state in `entry` and takes it away: a button or menu item is
// disabled, a grid made read-only. The component must be of a kind listed above.
void saveAndDisable(QObject *component, TSavedObject &entry);

// Gives a saved component its state back; nothing when the component is gone.
void restoreSaved(const TSavedObject &entry);

} // namespace forms
