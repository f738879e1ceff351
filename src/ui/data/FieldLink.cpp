#include "ui/data/FieldLink.h"

#include "db/Conversions.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace ui {

FieldLink::FieldLink(QWidget *control) : QObject(control), m_control(control) {}

db::DataSource *FieldLink::dataSource() const
{
    return m_source.data();
}

void FieldLink::setDataSource(db::DataSource *source)
{
    if (m_source == source)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    connectSource();
    m_modified = false;
    sourceStateChanged();
}

void FieldLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    m_modified = false;
    sourceStateChanged();
}

void FieldLink::connectSource()
{
    if (!m_source)
        return;
    m_connections << connect(m_source, &db::DataSource::dataChanged, this, &FieldLink::sourceDataChanged);
    m_connections << connect(m_source, &db::DataSource::stateChanged, this, &FieldLink::sourceStateChanged);
    m_connections << connect(m_source, &db::DataSource::updateData, this, &FieldLink::sourceUpdateData);
    m_connections << connect(m_source, &db::DataSource::dataSetChanged, this, &FieldLink::sourceStateChanged);
    m_connections << connect(m_source, &QObject::destroyed, this, [this] {
        m_connections.clear();
        m_modified = false;
        if (onDataChange)
            onDataChange();
    });
}

db::DataSet *FieldLink::dataSet() const
{
    return m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
}

db::Field *FieldLink::field() const
{
    db::DataSet *ds = dataSet();
    return ds && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

bool FieldLink::active() const
{
    const db::DataSet *ds = dataSet();
    return ds && ds->active() && field();
}

bool FieldLink::editing() const
{
    const db::DataSet *ds = dataSet();
    return ds && ds->isEditing();
}

bool FieldLink::canModify() const
{
    const db::Field *f = field();
    const db::DataSet *ds = dataSet();
    if (!f || !ds || !ds->active() || f->readOnly() || f->isCalculated() || !ds->canModify())
        return false;
    return ds->isEditing() || m_source->autoEdit();
}

bool FieldLink::edit()
{
    if (!canModify())
        return false;
    return m_source->edit() && field();
}

void FieldLink::reset()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldLink::updateRecord()
{
    if (!m_modified || !onUpdateData)
        return;
    m_writing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_writing};
    onUpdateData();
    m_modified = false;
}

bool FieldLink::commitOnExit()
{
    const bool written = guarded([this] { updateRecord(); });
    if (!written) {
        m_control->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(m_control))
            edit->selectAll();
        return false;
    }
    return true;
}

void FieldLink::sourceDataChanged(db::Field *changed)
{
    if (changed && changed != field())
        return;
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldLink::sourceStateChanged()
{
    if (onEditingChange)
        onEditingChange();
    if (!editing()) {
        m_modified = false;
        if (onDataChange)
            onDataChange();
    }
}

void FieldLink::sourceUpdateData()
{
    if (!m_modified || m_writing)
        return;
    try {
        updateRecord();
    } catch (...) {
        if (m_control->isVisible())
            m_control->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

QString FieldLink::caption() const
{
    const QList<QLabel *> labels = m_control->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == m_control) {
            const QString text = captionText(label->text());
            if (!text.isEmpty())
                return text;
        }
    }
    const db::Field *f = field();
    return f ? f->displayLabel() : m_fieldName;
}

QString captionText(const QString &labelText)
{
    QString text;
    text.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // A single "&" marks the accelerator of the letter after it; "&&" is an ampersand.
        if (labelText.at(i) == QLatin1Char('&')) {
            if (++i == labelText.size())
                break;
        }
        text += labelText.at(i);
    }
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString fieldEditText(const db::Field &field, const QVariant &value)
{
    if (!value.isValid())
        return QString();
    switch (field.dataType()) {
    case db::FieldType::Float: return db::floatToStr(value.toDouble());
    case db::FieldType::Integer: return QString::number(value.toLongLong());
    case db::FieldType::Date: return db::dateToStr(value.toDate());
    case db::FieldType::DateTime: return db::dateTimeToStr(value.toDateTime());
    case db::FieldType::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob: return QString();
    default:
        if (value.typeId() == QMetaType::Double)
            return db::floatToStr(value.toDouble());
        return value.toString();
    }
}

bool isControlFocusChange(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void fireEvent(const NotifyEvent &event, QObject *sender)
{
    if (event)
        guarded([&] { event(sender); });
}

} // namespace ui
