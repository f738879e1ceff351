#pragma once
// The keyboard of a search dialog, as its popup menus give it.
//
// Each popup menu belongs to a widget (the form, the grid, the value box, the search panel).
// A key pressed anywhere in the form runs the first enabled, visible item with that short
// cut in the popup menu of the focused widget, else of its parent, and so on up to the form:
// the menu nearest to the focus wins. A key no menu item claims goes on to the widget.
//
// The menus show their short cuts, but Qt never fires them by itself (they are in no widget's
// action list); only this dispatcher does, while the form is shown. Right-clicking a widget
// with a menu pops the menu up.
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace search {

class PopupMenuKeys : public QObject {
    Q_OBJECT
public:
    explicit PopupMenuKeys(QWidget *form);
    ~PopupMenuKeys() override;

    // `menu` becomes the popup menu of `widget` (replacing any other).
    void setPopupMenu(QWidget *widget, QMenu *menu);
    QMenu *popupMenu(QWidget *widget) const;

    // The item that a key pressed with `focus` focused runs; nullptr when none.
    QAction *actionFor(const QKeySequence &key, QWidget *focus) const;

    // The key of an event as the menus write it: Return and the keypad's Enter are both Enter.
    static QKeySequence keyOf(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listen(bool on);

    QWidget *m_form;
    QHash<QWidget *, QPointer<QMenu>> m_menus;
    bool m_listening = false;
};

} // namespace search
