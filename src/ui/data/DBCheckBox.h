#pragma once
// TDBCheckBox: a check box bound to one field.
//
// The field's text is compared with valueChecked and valueUnchecked (each may list
// several texts separated by ';', compared without regard to case); the first text of
// each is the one stored. A Boolean field is stored as true / false. A null field, or a
// text matching neither, shows the box greyed. A click puts the dataset into edit and
// stores the new value at once; when the field cannot change, the click is refused.
//
//     DBCheckBox1->setDataSource(DS_MainTable);
//     DBCheckBox1->setDataField("HABILITADO_UE");
//     DBCheckBox1->setValueChecked("1");
//     DBCheckBox1->setValueUnchecked("0");
#include "ui/data/FieldLink.h"

#include <QCheckBox>

namespace ui {

class DBCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    explicit DBCheckBox(const QString &text, QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    const QString &valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString &value);
    const QString &valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString &value);

    NotifyEvent onEnter;
    NotifyEvent onExit;

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();

    FieldLink *m_link;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};

} // namespace ui
