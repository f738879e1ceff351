#pragma once
// TDBMemo: a multi-line text bound to one field (Memo or String).
//
// Enter starts a new line and Tab leaves the memo. maxLength() limits the text (0: the
// field's size for a String field, else no limit); keys and pastes beyond it are cut.
// Typing puts the dataset into edit, the text goes into the field when the memo loses
// the focus and when the dataset posts or moves, as with DBEdit.
#include "ui/data/FieldLink.h"

#include <QPlainTextEdit>

namespace ui {

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
public:
    explicit DBMemo(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }
    // The limit in force: maxLength(), else the size of a String field; 0 for none.
    int effectiveMaxLength() const;

    bool dataModified() const { return m_link->modified(); }
    void updateRecord() { m_link->updateRecord(); }
    void reset() { m_link->reset(); }

    NotifyEvent onEnter;
    NotifyEvent onExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A read-only control shows the window's ground.
    void changeEvent(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void dataChange();
    void textChangedByUser();
    bool beginChange();

    FieldLink *m_link;
    int m_maxLength = 0;
    bool m_loading = false;
    bool m_regainingFocus = false;
};

} // namespace ui
