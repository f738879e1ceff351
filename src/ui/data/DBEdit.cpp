#include "ui/data/DBEdit.h"

#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"
#include "ui/data/ReadOnlyLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

namespace ui {

namespace {

constexpr int kQtDefaultMaxLength = 32767;

// Letter case for an edit without a mask (a mask carries its own case switch).
class CaseValidator : public QValidator {
public:
    CaseValidator(bool upper, QObject *parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString &input, int &) const override
    {
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_upper;
};

} // namespace

bool isTextChangingKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    m_link->onDataChange = [this] { dataChange(); };
    m_link->onUpdateData = [this] { updateData(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::textEditedByUser);
}

void DBEdit::setCharCase(CharCase charCase)
{
    if (m_charCase == charCase)
        return;
    m_charCase = charCase;
    applyMask(field());
    if (!m_link->modified())
        dataChange();
}

void DBEdit::setEditMask(const QString &mask)
{
    m_ownMask = mask;
    applyMask(field());
    if (!m_link->modified())
        dataChange();
}

void DBEdit::applyMask(const db::Field *field)
{
    const QString source = field && !field->editMask().isEmpty() ? field->editMask() : m_ownMask;
    if (source != m_mask.source())
        m_mask = EditMask(source);
    const QChar caseMark = m_charCase == UpperCase ? QLatin1Char('>')
        : m_charCase == LowerCase                  ? QLatin1Char('<')
                                                   : QChar();
    const QString qtMask = m_mask.qtInputMask(caseMark);
    if (inputMask() != qtMask)
        setInputMask(qtMask);

    const bool wantValidator = m_mask.isEmpty() && m_charCase != NormalCase;
    const bool upper = m_charCase == UpperCase;
    if (m_caseValidator && (!wantValidator || m_validatorUpper != upper)) {
        if (validator() == m_caseValidator)
            setValidator(nullptr);
        delete m_caseValidator;
        m_caseValidator = nullptr;
    }
    if (wantValidator && !m_caseValidator) {
        m_caseValidator = new CaseValidator(upper, this);
        m_validatorUpper = upper;
        setValidator(m_caseValidator);
    }
}

QString DBEdit::editText() const
{
    return m_mask.isEmpty() ? text() : m_mask.editTextFromDisplay(displayText());
}

QString DBEdit::valueText() const
{
    return m_mask.isEmpty() ? text() : m_mask.valueFromDisplay(displayText());
}

void DBEdit::dataChange()
{
    const db::Field *f = field();
    applyMask(f);
    QString value;
    if (f) {
        setAlignment((f->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        // A String field's size is the longest text, unless the form set a length.
        if (f->dataType() == db::FieldType::String && f->size() > 0
            && (maxLength() == kQtDefaultMaxLength || maxLength() == m_autoMaxLength)) {
            m_autoMaxLength = f->size();
            setMaxLength(f->size());
        }
        value = textOfField(*f, hasFocus() && m_link->canModify());
    }
    m_loading = true;
    setText(value);
    m_loading = false;
    setModified(false);
}

QString DBEdit::textOfField(const db::Field &field, bool forEditing) const
{
    return forEditing ? fieldEditText(field, field.value()) : field.displayText();
}

void DBEdit::storeInField(db::Field &field)
{
    // A value that leaves required positions of its mask blank is refused, on leaving the
    // edit and on saving alike; the edit keeps what was typed.
    if (!m_mask.isEmpty() && !m_mask.isComplete(displayText()))
        throw db::DatabaseError(QStringLiteral("%1 incompleto").arg(m_link->caption()));
    field.setTypedValue(valueText(), m_link->caption());
}

void DBEdit::updateData()
{
    if (db::Field *f = field())
        storeInField(*f);
}

bool DBEdit::beginChange()
{
    bool editing = false;
    guarded([&] { editing = m_link->edit(); });
    if (!editing)
        QApplication::beep();
    return editing;
}

void DBEdit::textEditedByUser()
{
    if (m_loading || m_link->dataSource() == nullptr)
        return;
    if (!m_link->editing()) {
        // Pasted or dropped without a key: the dataset goes into edit now, keeping the text.
        const QString typed = text();
        if (!beginChange()) {
            m_link->reset();
            return;
        }
        if (text() != typed) {
            m_loading = true;
            setText(typed);
            m_loading = false;
        }
    }
    m_link->setModified(true);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link->modified()) {
        m_link->reset();
        selectAll();
        event->accept();
        return;
    }
    if (!isReadOnly() && m_link->dataSource() && isTextChangingKey(event) && !m_link->editing()) {
        if (!beginChange()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_link->modified())
        dataChange();
    QLineEdit::focusInEvent(event);
    // A masked edit focused other than by the mouse takes what is typed over its text, as
    // Tab gives it: showing the field leaves the cursor after the mask's last position, where
    // no character can go.
    if (hasMaskedText() && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
    if (isControlFocusChange(event->reason()) && !m_regainingFocus)
        fireEvent(onEnter, this);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isControlFocusChange(event->reason()))
        return;
    m_regainingFocus = true;
    const bool written = m_link->commitOnExit();
    m_regainingFocus = false;
    if (!written)
        return;
    if (!m_link->modified())
        dataChange();
    fireEvent(onExit, this);
}

void DBEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnly(this, isReadOnly());
    QLineEdit::changeEvent(event);
}

} // namespace ui
