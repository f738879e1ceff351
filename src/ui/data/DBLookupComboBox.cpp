#include "ui/data/DBLookupComboBox.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QFocusEvent>

namespace ui {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

bool sameKey(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(false);
    m_link->onDataChange = [this] { showKey(); };
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::itemActivated);
}

db::DataSource *DBLookupComboBox::listSource() const
{
    return m_listSource.data();
}

void DBLookupComboBox::setListSource(db::DataSource *source)
{
    if (m_listSource == source)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_listSource = source;
    if (source) {
        m_sourceConnections << connect(source, &db::DataSource::dataSetChanged, this, [this] {
            connectListDataSet();
            listChanged();
        });
        m_sourceConnections << connect(source, &db::DataSource::stateChanged, this, &DBLookupComboBox::listChanged);
    }
    connectListDataSet();
    listChanged();
}

void DBLookupComboBox::connectListDataSet()
{
    for (const QMetaObject::Connection &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    db::DataSet *ds = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!ds)
        return;
    auto changed = [this] { listChanged(); };
    m_listConnections << connect(ds, &db::DataSet::rowsInserted, this, changed);
    m_listConnections << connect(ds, &db::DataSet::rowsRemoved, this, changed);
    m_listConnections << connect(ds, &db::DataSet::layoutChanged, this, changed);
    m_listConnections << connect(ds, &db::DataSet::opened, this, changed);
    m_listConnections << connect(ds, &db::DataSet::closed, this, changed);
    m_listConnections << connect(ds, &db::DataSet::recordChanged, this, [this](db::Field *) {
        // A posted or edited row of the list changes an entry.
        listChanged();
    });
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    listChanged();
}

void DBLookupComboBox::setListField(const QString &name)
{
    m_listField = name;
    listChanged();
}

void DBLookupComboBox::listChanged()
{
    if (m_building)
        return;
    m_listDirty = true;
    showKey();
}

void DBLookupComboBox::ensureList()
{
    if (!m_listDirty || m_building)
        return;
    m_building = true;
    struct Done {
        DBLookupComboBox *self;
        ~Done()
        {
            self->m_building = false;
            self->m_listDirty = false;
        }
    } done{this};

    clear();
    db::DataSet *ds = m_listSource && m_listSource->enabled() ? m_listSource->dataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    const db::Field *key = ds->findField(m_keyField);
    const db::Field *list = ds->findField(m_listField.isEmpty() ? m_keyField : m_listField);
    if (!key || !list)
        return;
    guarded([&] {
        const int rows = ds->recordCount();
        for (int row = 0; row < rows; ++row)
            addItem(ds->cellText(row, list->index()), ds->cellValue(row, key->index()));
    });
}

QVariant DBLookupComboBox::keyValue() const
{
    if (!m_link->dataSource())
        return m_ownKey;
    const db::Field *f = field();
    return f ? f->value() : QVariant();
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    if (!m_link->dataSource()) {
        m_ownKey = key;
        showKey();
        return;
    }
    if (!m_link->edit())
        throw db::DatabaseError(QStringLiteral("Campo '%1' não pode ser modificado.").arg(dataField()));
    field()->setValue(key);
}

void DBLookupComboBox::showKey()
{
    if (m_showing)
        return;
    m_showing = true;
    ensureList();
    const QVariant key = keyValue();
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i) {
        if (sameKey(itemData(i), key))
            index = i;
    }
    setCurrentIndex(index);
    m_showing = false;
    const bool changed = key.isValid() != m_shownKey.isValid() || (key.isValid() && !sameKey(key, m_shownKey));
    m_shownKey = key;
    if (changed)
        Q_EMIT keyValueChanged(key);
}

void DBLookupComboBox::itemActivated(int index)
{
    const QVariant key = itemData(index);
    if (!m_link->dataSource()) {
        m_ownKey = key;
        showKey();
        return;
    }
    bool editing = false;
    guarded([&] { editing = m_link->edit(); });
    if (!editing) {
        showKey();
        QApplication::beep();
        return;
    }
    if (!guarded([&] { field()->setValue(key); }))
        showKey();
}

void DBLookupComboBox::showPopup()
{
    ensureList();
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT closedUp();
}

void DBLookupComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onEnter, this);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (isControlFocusChange(event->reason()))
        fireEvent(onExit, this);
}

} // namespace ui
