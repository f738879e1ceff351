#include "db/Field.h"

#include "db/Conversions.h"
#include "db/DataSet.h"
#include "db/FormatDateTime.h"
#include "db/FormatFloat.h"

#include <cmath>

namespace db {

Field::Field(DataSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

QVariant Field::value() const
{
    return m_dataSet->currentValue(*this);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setCurrentValue(*this, value);
}

void Field::setTypedValue(const QVariant &value, const QString &caption)
{
    m_dataSet->setCurrentValue(*this, value, caption);
}

QVariant Field::oldValue() const
{
    return m_dataSet->currentOldValue(*this);
}

bool Field::isNull() const
{
    return !value().isValid();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case FieldType::Float: return floatToStr(v.toDouble());
    case FieldType::Date: return dateToStr(v.toDate());
    case FieldType::DateTime: return dateTimeToStr(v.toDateTime());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default:
        if (v.typeId() == QMetaType::Double)
            return floatToStr(v.toDouble());
        return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return strToFloat(v.toString()).value_or(0);
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString)
        return std::llround(strToFloat(v.toString()).value_or(0));
    return v.toLongLong();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return strToDateTime(v.toString()).value_or(QDateTime()).date();
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? localDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    if (v.typeId() == QMetaType::QString)
        return strToDateTime(v.toString()).value_or(QDateTime());
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("t") || text == QLatin1String("1")
            || text == QLatin1String("s") || text == QLatin1String("sim");
    }
    return v.toBool();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::textOf(const QVariant &v) const
{
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Integer:
        if (!m_displayFormat.isEmpty())
            return formatFloat(m_displayFormat, v.toDouble());
        return m_type == FieldType::Float ? floatToStr(v.toDouble()) : QString::number(v.toLongLong());
    case FieldType::Date:
        if (!m_displayFormat.isEmpty())
            return formatDateTime(m_displayFormat, localDateTime(v.toDate(), QTime(0, 0)));
        return dateToStr(v.toDate());
    case FieldType::DateTime:
        return formatDateTime(m_displayFormat, v.toDateTime());
    case FieldType::Boolean: {
        // A display format "Sim;Não" names the true and false texts.
        const QStringList names = m_displayFormat.split(QLatin1Char(';'));
        if (names.size() == 2)
            return v.toBool() ? names[0] : names[1];
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

QString Field::displayText() const
{
    return textOf(value());
}

int Field::displayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String: return m_size > 0 ? m_size : 20;
    case FieldType::Memo: return 30;
    case FieldType::Date: return 10;
    case FieldType::DateTime: return 19;
    case FieldType::Boolean: return 5;
    default: return 10;
    }
}

Qt::Alignment Field::alignment() const
{
    if (m_alignment != Qt::Alignment())
        return m_alignment;
    return isNumericType(m_type) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace db
