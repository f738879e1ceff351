#pragma once
// TDBText: a label that shows the display text of one field of the current record.
#include "ui/data/FieldLink.h"

#include <QLabel>

namespace ui {

class DBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBText(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

private:
    FieldLink *m_link;
};

} // namespace ui
