#include "ui/data/DBRadioGroup.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace ui {

DBRadioGroup::DBRadioGroup(QWidget *parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_link(new FieldLink(this)), m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_link->onDataChange = [this] { dataChange(); };
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::buttonClicked);
}

void DBRadioGroup::setItems(const QStringList &captions, const QStringList &values)
{
    const QList<QAbstractButton *> old = m_group->buttons();
    for (QAbstractButton *button : old) {
        m_group->removeButton(button);
        delete button;
    }
    m_items = captions;
    m_values = values;
    for (int i = 0; i < count(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        button->installEventFilter(this);
    }
    m_shownIndex = -1;
    layoutButtons();
    dataChange();
}

QString DBRadioGroup::itemValue(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return index < m_values.size() ? m_values[index] : m_items[index];
}

QRadioButton *DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    layoutButtons();
}

void DBRadioGroup::layoutButtons()
{
    const int rows = (count() + m_columns - 1) / m_columns;
    for (int i = 0; i < count(); ++i) {
        // Filled column by column, as the system's radio groups are.
        m_layout->addWidget(m_group->button(i), i % std::max(1, rows), i / std::max(1, rows));
    }
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::showIndex(int index)
{
    if (index < 0 || index >= count()) {
        index = -1;
        if (QAbstractButton *checked = m_group->checkedButton()) {
            m_group->setExclusive(false);
            checked->setChecked(false);
            m_group->setExclusive(true);
        }
    } else {
        m_group->button(index)->setChecked(true);
    }
    if (index != m_shownIndex) {
        m_shownIndex = index;
        Q_EMIT itemIndexChanged(index);
    }
}

void DBRadioGroup::setItemIndex(int index)
{
    showIndex(index);
}

QString DBRadioGroup::value() const
{
    return itemValue(itemIndex());
}

void DBRadioGroup::setValue(const QString &value)
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        if (itemValue(i) == value)
            found = i;
    }
    showIndex(found);
}

void DBRadioGroup::dataChange()
{
    if (!m_link->dataSource())
        return;
    const db::Field *f = field();
    if (!f || f->isNull())
        showIndex(-1);
    else
        setValue(f->asString());
}

bool DBRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    auto *button = qobject_cast<QAbstractButton *>(watched);
    const int from = button ? m_group->id(button) : -1;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (from < 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QGroupBox::eventFilter(watched, event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return QGroupBox::eventFilter(watched, event);
    }
    // Qt's own handling only moves the focus when the focused item is not the chosen one.
    int to = from + step;
    while (to >= 0 && to < count() && !(m_group->button(to)->isEnabled() && m_group->button(to)->isVisibleTo(this)))
        to += step;
    if (to >= 0 && to < count()) {
        QAbstractButton *next = m_group->button(to);
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->click();
    }
    return true;
}

void DBRadioGroup::buttonClicked(int index)
{
    if (m_readOnly) {
        showIndex(m_shownIndex);
        QApplication::beep();
        return;
    }
    if (m_link->dataSource()) {
        bool editing = false;
        guarded([&] { editing = m_link->edit(); });
        if (!editing) {
            dataChange();
            QApplication::beep();
            return;
        }
        const bool written = guarded([&] { field()->setAsString(itemValue(index)); });
        if (!written) {
            dataChange();
            return;
        }
    }
    showIndex(index);
    Q_EMIT itemClicked(index);
}

} // namespace ui
