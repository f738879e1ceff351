#include "forms/SavedObjects.h"

#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace forms {

TSavedObject &TSavedObjects::operator[](int index)
{
    if (index >= int(m_entries.size()))
        m_entries.resize(std::size_t(index) + 1);
    return m_entries[std::size_t(index)];
}

namespace {

bool isMenuItem(const QObject *component)
{
    if (component->metaObject() != &QAction::staticMetaObject)
        return false;
    const auto *action = static_cast<const QAction *>(component);
    for (const QObject *owner : action->associatedObjects())
        if (qobject_cast<const QMenu *>(owner))
            return true;
    return false;
}

void collect(const QObject *parent, QList<QObject *> &out)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isWindow() && !qobject_cast<QMenu *>(widget))
            continue;
        out.append(child);
        collect(child, out);
    }
}

} // namespace

QString savedClassOf(const QObject *component)
{
    if (!component)
        return QString();
    const QMetaObject *meta = component->metaObject();
    if (meta == &ui::ToolBarButton::staticMetaObject)
        return QString::fromLatin1(SpeedButtonClass);
    if (meta == &ui::DBGrid::staticMetaObject)
        return QString::fromLatin1(DBGridClass);
    if (isMenuItem(component))
        return QString::fromLatin1(MenuItemClass);
    return QString();
}

QList<QObject *> formComponents(QWidget *form)
{
    QList<QObject *> components;
    collect(form, components);
    return components;
}

void saveAndDisable(QObject *component, TSavedObject &entry)
{
    entry.SavedObject = component;
    entry.SavedClass = savedClassOf(component);
    if (entry.SavedClass == QLatin1String(DBGridClass)) {
        auto *grid = static_cast<ui::DBGrid *>(component);
        entry.ReadOnly = grid->readOnly();
        grid->setReadOnly(true);
    } else if (auto *button = qobject_cast<QWidget *>(component)) {
        // Its own flag, whatever its parents' state.
        entry.Enabled = !button->testAttribute(Qt::WA_ForceDisabled);
        button->setEnabled(false);
    } else if (auto *action = qobject_cast<QAction *>(component)) {
        entry.Enabled = action->isEnabled();
        action->setEnabled(false);
    }
}

void restoreSaved(const TSavedObject &entry)
{
    QObject *component = entry.SavedObject.data();
    if (!component)
        return;
    if (entry.SavedClass == QLatin1String(DBGridClass))
        static_cast<ui::DBGrid *>(component)->setReadOnly(entry.ReadOnly);
    else if (auto *button = qobject_cast<QWidget *>(component))
        button->setEnabled(entry.Enabled);
    else if (auto *action = qobject_cast<QAction *>(component))
        action->setEnabled(entry.Enabled);
}

} // namespace forms
