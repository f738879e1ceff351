#include "ui/data/DBComboBox.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace ui {

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(false);
    m_link->onDataChange = [this] { dataChange(); };
    connect(this, &QComboBox::activated, this, &DBComboBox::itemActivated);
}

void DBComboBox::refresh()
{
    dataChange();
}

void DBComboBox::dataChange()
{
    if (!m_link->dataSource())
        return;
    const db::Field *f = field();
    const int index = f && !f->isNull() ? findText(f->asString(), Qt::MatchExactly) : -1;
    setCurrentIndex(index);
}

void DBComboBox::itemActivated(int index)
{
    if (!m_link->dataSource())
        return;
    bool editing = false;
    guarded([&] { editing = m_link->edit(); });
    if (!editing) {
        dataChange();
        QApplication::beep();
        return;
    }
    if (!guarded([&] { field()->setAsString(itemText(index)); }))
        dataChange();
}

void DBComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onEnter, this);
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onExit, this);
}

} // namespace ui
