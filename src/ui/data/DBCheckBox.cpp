#include "ui/data/DBCheckBox.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QFocusEvent>

namespace ui {

namespace {

bool listHas(const QString &list, const QString &text)
{
    const QStringList values = list.split(QLatin1Char(';'));
    for (const QString &value : values) {
        if (value.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString firstOf(const QString &list)
{
    return list.section(QLatin1Char(';'), 0, 0);
}

} // namespace

DBCheckBox::DBCheckBox(QWidget *parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), m_link(new FieldLink(this))
{
    m_link->onDataChange = [this] { dataChange(); };
}

void DBCheckBox::setValueChecked(const QString &value)
{
    m_valueChecked = value;
    dataChange();
}

void DBCheckBox::setValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    dataChange();
}

void DBCheckBox::dataChange()
{
    const db::Field *f = field();
    if (!f || !m_link->dataSource())
        return;
    Qt::CheckState state = Qt::PartiallyChecked;
    if (!f->isNull()) {
        if (f->dataType() == db::FieldType::Boolean) {
            state = f->asBoolean() ? Qt::Checked : Qt::Unchecked;
        } else {
            const QString text = f->asString();
            if (listHas(m_valueChecked, text))
                state = Qt::Checked;
            else if (listHas(m_valueUnchecked, text))
                state = Qt::Unchecked;
        }
    }
    setCheckState(state);
}

void DBCheckBox::nextCheckState()
{
    const bool check = checkState() != Qt::Checked;
    if (!m_link->dataSource()) {
        setCheckState(check ? Qt::Checked : Qt::Unchecked);
        return;
    }
    bool editing = false;
    guarded([&] { editing = m_link->edit(); });
    if (!editing) {
        QApplication::beep();
        return;
    }
    const bool written = guarded([&] {
        db::Field *f = field();
        if (f->dataType() == db::FieldType::Boolean)
            f->setAsBoolean(check);
        else
            f->setAsString(firstOf(check ? m_valueChecked : m_valueUnchecked));
    });
    if (!written)
        dataChange();
}

void DBCheckBox::focusInEvent(QFocusEvent *event)
{
    QCheckBox::focusInEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onEnter, this);
}

void DBCheckBox::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onExit, this);
}

} // namespace ui
