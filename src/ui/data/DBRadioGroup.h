#pragma once
// TDBRadioGroup: a captioned group of radio buttons, one per item, bound to one field.
//
// Each item has a caption and the value stored for it (values(); an item without a value
// stores its caption). The item whose value equals the field's text is chosen; none when
// no item matches. Choosing an item puts the dataset into edit and stores its value at
// once; when the field cannot change, the choice is undone. Without a data source the
// group is a plain radio group whose value() the form reads.
//
// The arrow keys choose, as in the system's radio groups: Down and Right the next item,
// Up and Left the previous one (in item order, stopping at the ends), also from an item
// that is not chosen; the focus goes with the choice.
//
//     DBRadioGroup1->setTitle("Tipo Estabelecimento");
//     DBRadioGroup1->setItems({"Criação", "Confinamento"}, {"C", "O"});
//     DBRadioGroup1->setColumns(2);
//     DBRadioGroup1->setDataSource(DS_MainTable);
//     DBRadioGroup1->setDataField("TIPO_ESTABELECIMENTO");
#include "ui/data/FieldLink.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ui {

class DBRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    explicit DBRadioGroup(const QString &title, QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(db::DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    db::Field *field() const { return m_link->field(); }

    // Captions and their stored values (a missing value: the caption is stored).
    void setItems(const QStringList &captions, const QStringList &values = QStringList());
    const QStringList &items() const { return m_items; }
    const QStringList &values() const { return m_values; }
    // The value stored for an item.
    QString itemValue(int index) const;
    int count() const { return int(m_items.size()); }
    QRadioButton *button(int index) const;

    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The chosen item; -1 when none.
    int itemIndex() const;
    void setItemIndex(int index);
    // The stored value of the chosen item; "" when none.
    QString value() const;
    // Chooses the item storing `value`; none when no item does.
    void setValue(const QString &value);

    // The user's choices are undone (the field is not changed).
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

Q_SIGNALS:
    // The user chose an item (the system's OnClick).
    void itemClicked(int index);
    // The chosen item changed, by the user or because the field did.
    void itemIndexChanged(int index);

private:
    void dataChange();
    void buttonClicked(int index);
    void layoutButtons();
    void showIndex(int index);
    bool eventFilter(QObject *watched, QEvent *event) override;

    FieldLink *m_link;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    int m_shownIndex = -1;
    bool m_readOnly = false;
};

} // namespace ui
