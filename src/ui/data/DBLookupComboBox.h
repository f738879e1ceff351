#pragma once
// TDBLookupComboBox: a closed list whose entries are the rows of a second dataset (the
// list source). Each entry shows the row's listField and stands for its keyField; the
// key of the chosen entry is stored in the bound field.
//
//     cmbTipo->setListSource(dtsTipo);          // over Q_Tipo
//     cmbTipo->setKeyField("CODIGO");
//     cmbTipo->setListField("DESCRICAO");
//     cmbTipo->setDataSource(dtsDocumentos);
//     cmbTipo->setDataField("TIPO");
//
// The list is read from the list dataset without moving it, again whenever that dataset
// opens, closes or changes its rows; list datasets are small lookup tables. Without a
// data source the combo keeps its own key (keyValue / setKeyValue), as a plain lookup
// list. closedUp() is the list's OnCloseUp.
#include "ui/data/FieldLink.h"

#include <QComboBox>
#include <QVariant>

namespace ui {

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString listField READ listField WRITE setListField)
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    db::DataSource *listSource() const;
    void setListSource(db::DataSource *source);
    const QString &keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    const QString &listField() const { return m_listField; }
    void setListField(const QString &name);

    // The key shown: the bound field's value, or the combo's own key when unbound.
    // Invalid when none.
    QVariant keyValue() const;
    // Unbound: chooses the entry with that key. Bound: stores the key in the field (the
    // dataset goes into edit); throws when the field refuses it.
    void setKeyValue(const QVariant &key);
    // The list text of the chosen entry ("" when none).
    QString text() const { return currentText(); }

    NotifyEvent onEnter;
    NotifyEvent onExit;

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // The list closed (the system's OnCloseUp).
    void closedUp();
    // The key changed, by the user or because the field did.
    void keyValueChanged(const QVariant &key);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void listChanged();
    void connectListDataSet();
    void ensureList();
    void showKey();
    void itemActivated(int index);

    FieldLink *m_link;
    QPointer<db::DataSource> m_listSource;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<QMetaObject::Connection> m_listConnections;
    QString m_keyField;
    QString m_listField;
    QVariant m_ownKey;
    QVariant m_shownKey;
    bool m_listDirty = true;
    bool m_building = false;
    bool m_showing = false;
};

// Whether two keys are the same (numbers by value, anything else by text); null equals
// nothing.
bool sameKey(const QVariant &a, const QVariant &b);

} // namespace ui
