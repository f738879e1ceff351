#pragma once
// What every data-aware control shares: the link from the control to one field of the
// dataset behind a data source.
//
//  - The control shows the field's value when the record changes (onDataChange), and
//    again when the dataset goes into or out of editing (onEditingChange).
//  - Before the user changes anything, the control calls edit(): with the source's
//    autoEdit the dataset goes into edit state (an empty dataset inserts); false means
//    the change must be refused (no field, read-only field, closed or read-only dataset,
//    autoEdit off while browsing).
//  - A changed control is modified(); its value goes into the field when it loses the
//    focus (exit()) and when the dataset asks for it before posting or moving
//    (onUpdateData). A field that refuses the value (its onValidate throws, or the text
//    does not convert) keeps the old value; the control keeps the focus and its text.
//
// The link re-reads the field by name each time, so a dataset that is closed, changed
// or opened over another statement is followed without further ado.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class DataSet;
class DataSource;
class Field;
} // namespace db

class QWidget;

namespace ui {

// The system's control events (OnEnter, OnExit, OnClick): the control is the sender.
using NotifyEvent = std::function<void(QObject *sender)>;

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget *control);

    db::DataSource *dataSource() const;
    void setDataSource(db::DataSource *source);
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    // The dataset behind an enabled source; nullptr otherwise.
    db::DataSet *dataSet() const;
    // The bound field (the dataset may be closed); nullptr when there is none.
    db::Field *field() const;
    // The dataset is open and the field exists.
    bool active() const;
    bool editing() const;
    // The field may be changed now, or after edit().
    bool canModify() const;
    // Makes the field writable (see above). Throws what the dataset's events throw.
    bool edit();

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // Forgets the pending change and shows the field's value again.
    void reset();
    // Writes the pending change into the field, if there is one. Throws when the field
    // refuses it; the change stays pending then.
    void updateRecord();

    // Leaving the control (focus out): writes the pending change. On failure reports it
    // (the action guard's way), gives the control the focus back and returns false.
    bool commitOnExit();

    // The field as the user sees it on the form: the caption of the label that stands for
    // the control (the QLabel whose buddy it is), without its accelerator mark and colon;
    // the field's display label when no label stands for it. Messages about what was typed
    // name the field so.
    QString caption() const;

    std::function<void()> onDataChange;
    std::function<void()> onEditingChange;
    std::function<void()> onUpdateData;

private:
    void sourceDataChanged(db::Field *field);
    void sourceStateChanged();
    void sourceUpdateData();
    void connectSource();

    QWidget *m_control;
    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_modified = false;
    bool m_writing = false;
};

// Runs `event` for `sender` under the action guard; nothing when it is empty.
void fireEvent(const NotifyEvent &event, QObject *sender);

// A label's text as a name in a message: "&Nome do arquivo:" gives "Nome do arquivo".
QString captionText(const QString &labelText);

// A value of the field as it is typed: numbers without grouping ("1234,5"), dates
// "dd/mm/yyyy"; "" for null.
QString fieldEditText(const db::Field &field, const QVariant &value);
// A focus change that leaves or enters a control for good (not a popup or another window).
bool isControlFocusChange(Qt::FocusReason reason);

} // namespace ui
