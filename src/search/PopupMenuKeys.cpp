#include "search/PopupMenuKeys.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace search {

PopupMenuKeys::PopupMenuKeys(QWidget *form) : QObject(form), m_form(form)
{
    m_form->installEventFilter(this);
    if (m_form->isVisible())
        listen(true);
}

PopupMenuKeys::~PopupMenuKeys()
{
    listen(false);
}

void PopupMenuKeys::listen(bool on)
{
    if (on == m_listening || !qApp)
        return;
    m_listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void PopupMenuKeys::setPopupMenu(QWidget *widget, QMenu *menu)
{
    m_menus.insert(widget, menu);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu, [widget, menu](const QPoint &pos) {
        const auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        const QWidget *origin = area ? area->viewport() : widget;
        menu->popup(origin->mapToGlobal(pos));
    });
    QObject::connect(widget, &QObject::destroyed, this, [this, widget] { m_menus.remove(widget); });
}

QMenu *PopupMenuKeys::popupMenu(QWidget *widget) const
{
    return m_menus.value(widget).data();
}

QKeySequence PopupMenuKeys::keyOf(const QKeyEvent *event)
{
    int key = event->key();
    if (key == Qt::Key_Return)
        key = Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

QAction *PopupMenuKeys::actionFor(const QKeySequence &key, QWidget *focus) const
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (QMenu *menu = popupMenu(w)) {
            const QList<QAction *> actions = menu->actions();
            for (QAction *action : actions) {
                if (action->isEnabled() && action->isVisible() && !action->isSeparator()
                    && action->shortcut() == key)
                    return action;
            }
        }
        if (w == m_form)
            break;
    }
    return nullptr;
}

bool PopupMenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        if (event->type() == QEvent::Show)
            listen(true);
        else if (event->type() == QEvent::Hide)
            listen(false);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != m_form)
        return false;
    // Key presses go to the focused widget.
    QAction *action = actionFor(keyOf(static_cast<QKeyEvent *>(event)), target);
    if (!action)
        return false;
    action->trigger();
    return true;
}

} // namespace search
