#pragma once
// TDBEdit: a single-line edit bound to one field.
//
//     auto *DBEdit6 = new ui::DBEdit(tab);
//     DBEdit6->setObjectName("DBEdit6");
//     DBEdit6->setDataSource(F_PropriedadeRural->DS_MainTable);
//     DBEdit6->setDataField("CEP");
//     DBEdit6->setCharCase(ui::DBEdit::UpperCase);
//     DBEdit6->onExit = [this](QObject *sender) { DBEdit6Exit(sender); };
//
// Without the focus it shows the field's display text (display format applied); with
// the focus, the text as it is typed ("1234,5"). The field's edit mask (or, when the
// field has none, the edit's own) shapes what can be typed; the value is stored with or
// without the mask's literals as the mask says. A String field's size is the maximum
// length unless the edit was given one.
//
// Typing puts the dataset into edit (the source's autoEdit); a key that cannot change the
// field (read-only field, closed or read-only dataset) is refused with a beep. The text
// goes into the field when the edit loses the focus and when the dataset posts or moves;
// a refused value (the field's onValidate throws, or a mask's required positions are not
// all typed: "Cep incompleto", naming the field by its label) is reported and the edit
// keeps the focus and the text. Esc brings the field's value back while the text is changed.
//
// onEnter and onExit are the control's OnEnter / OnExit: run when the focus comes in and
// when it leaves for another control of the form, after the text was written. The record
// form's ExecutaOnExit takes onExit away for a moment and calls it itself.
#include "ui/data/EditMask.h"
#include "ui/data/FieldLink.h"

#include <QLineEdit>

class QValidator;

namespace ui {

class DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(CharCase charCase READ charCase WRITE setCharCase)
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)
public:
    enum CharCase { NormalCase, UpperCase, LowerCase };
    Q_ENUM(CharCase)

    explicit DBEdit(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    // A mask in the system's notation, used when the field has none.
    const QString &editMask() const { return m_ownMask; }
    void setEditMask(const QString &mask);
    // The mask in force (the field's, else the edit's own).
    const EditMask &activeMask() const { return m_mask; }

    // The text as the system's masked edits give it: literals in place and a blank for
    // each position not typed ("     -   " for an empty postal code); text() when there
    // is no mask.
    QString editText() const;
    // The value the text stands for, as it would go into the field.
    QString valueText() const;

    // The text differs from the field's value and has not been written yet.
    bool dataModified() const { return m_link->modified(); }
    // Writes a pending change now; throws when the field refuses it.
    void updateRecord() { m_link->updateRecord(); }
    // Shows the field's value again, forgetting a pending change.
    void reset() { m_link->reset(); }

    NotifyEvent onEnter;
    NotifyEvent onExit;

protected:
    // The text shown for the field's value: as typed (with the focus) or as displayed.
    virtual QString textOfField(const db::Field &field, bool forEditing) const;
    // Puts the edit's value into the field; throws when the field refuses it.
    virtual void storeInField(db::Field &field);
    // Shows the field's value now.
    void dataChange();
    // Puts the dataset into edit before a change; false (with a beep) when refused.
    bool beginChange();
    FieldLink *link() const { return m_link; }

    void keyPressEvent(QKeyEvent *event) override;
    // Focus from anything but the mouse selects the whole text of a masked edit, so that
    // typing replaces it.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A read-only control shows the window's ground.
    void changeEvent(QEvent *event) override;

private:
    bool hasMaskedText() const { return !inputMask().isEmpty(); }
    void updateData();
    void applyMask(const db::Field *field);
    void textEditedByUser();

    FieldLink *m_link;
    CharCase m_charCase = NormalCase;
    QString m_ownMask;
    EditMask m_mask;
    QValidator *m_caseValidator = nullptr;
    bool m_validatorUpper = false;
    int m_autoMaxLength = 0;
    bool m_loading = false;
    bool m_regainingFocus = false;
};

// Keys that change the text of an edit (characters, deletions, paste, cut, undo).
bool isTextChangingKey(const QKeyEvent *event);

} // namespace ui
