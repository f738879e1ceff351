#pragma once
// TDBComboBox with a closed list: the user picks one of the texts and the text is stored.
//
// A field value that is not in the list shows no item. Choosing an item puts the dataset
// into edit and stores the text at once; when the field cannot change, the choice is
// undone.
//
//     DBComboBox1->addItems(classificacoes);
//     DBComboBox1->setDataSource(DS_MainTable);
//     DBComboBox1->setDataField("CLASSIFICACAO_PRODUTOR");
#include "ui/data/FieldLink.h"

#include <QComboBox>

namespace ui {

class DBComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    // Shows the field's value again (after the items changed).
    void refresh();

    NotifyEvent onEnter;
    NotifyEvent onExit;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void itemActivated(int index);

    FieldLink *m_link;
};

} // namespace ui
