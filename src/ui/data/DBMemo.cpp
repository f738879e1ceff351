#include "ui/data/DBMemo.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"
#include "ui/data/ReadOnlyLook.h"
#include "ui/data/DBEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace ui {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    setTabChangesFocus(true);
    m_link->onDataChange = [this] { dataChange(); };
    m_link->onUpdateData = [this] {
        if (db::Field *f = field())
            f->setAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textChangedByUser);
}

int DBMemo::effectiveMaxLength() const
{
    if (m_maxLength > 0)
        return m_maxLength;
    const db::Field *f = field();
    return f && f->dataType() == db::FieldType::String ? f->size() : 0;
}

void DBMemo::dataChange()
{
    const db::Field *f = field();
    m_loading = true;
    setPlainText(f ? fieldEditText(*f, f->value()) : QString());
    m_loading = false;
}

bool DBMemo::beginChange()
{
    bool editing = false;
    guarded([&] { editing = m_link->edit(); });
    if (!editing)
        QApplication::beep();
    return editing;
}

void DBMemo::textChangedByUser()
{
    if (m_loading || !m_link->dataSource())
        return;
    if (!m_link->editing()) {
        const QString typed = toPlainText();
        if (!beginChange()) {
            m_link->reset();
            return;
        }
        if (toPlainText() != typed) {
            m_loading = true;
            setPlainText(typed);
            m_loading = false;
        }
    }
    m_link->setModified(true);
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link->modified()) {
        m_link->reset();
        event->accept();
        return;
    }
    const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool changing = newLine || isTextChangingKey(event);
    if (!changing || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (m_link->dataSource() && !m_link->editing() && !beginChange()) {
        event->accept();
        return;
    }
    const int limit = effectiveMaxLength();
    const bool inserting = newLine || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (limit > 0 && inserting && !textCursor().hasSelection() && toPlainText().size() >= limit) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    const int limit = effectiveMaxLength();
    if (limit <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const int room = limit - int(toPlainText().size()) + int(textCursor().selectedText().size());
    if (room <= 0) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(source->text().left(room));
}

void DBMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (isControlFocusChange(event->reason()) && !m_regainingFocus)
        fireEvent(onEnter, this);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!isControlFocusChange(event->reason()))
        return;
    m_regainingFocus = true;
    const bool written = m_link->commitOnExit();
    m_regainingFocus = false;
    if (written)
        fireEvent(onExit, this);
}

void DBMemo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnly(this, isReadOnly());
    QPlainTextEdit::changeEvent(event);
}

} // namespace ui
