#include "db/PgValues.h"

#include "db/Conversions.h"
#include "db/Errors.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace db::pg {

FieldType fieldTypeOf(Oid type, int modifier, int *size)
{
    *size = 0;
    switch (type) {
    case kBool: return FieldType::Boolean;
    case kBytea: return FieldType::Blob;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric: return FieldType::Float;
    case kText: return FieldType::Memo;
    case kDate: return FieldType::Date;
    case kTimestamp:
    case kTimestamptz: return FieldType::DateTime;
    case kVarchar:
    case kBpchar:
        *size = modifier >= 4 ? modifier - 4 : 0;
        return FieldType::String;
    default: return FieldType::String;
    }
}

namespace {

// Reads up to `count` digits at p (advancing it); -1 when there is no digit.
int readNumber(const char *&p, const char *end, int maxDigits = 9)
{
    int value = 0;
    int digits = 0;
    while (p < end && digits < maxDigits && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

bool endsWithBC(const char *text, int length)
{
    return length >= 3 && std::memcmp(text + length - 3, " BC", 3) == 0;
}

QDate parseDate(const char *&p, const char *end, bool bc)
{
    int year = readNumber(p, end);
    if (year < 0 || p >= end || *p != '-')
        return QDate();
    ++p;
    const int month = readNumber(p, end, 2);
    if (month < 0 || p >= end || *p != '-')
        return QDate();
    ++p;
    const int day = readNumber(p, end, 2);
    if (day < 0)
        return QDate();
    if (bc)
        year = -year; // Qt counts 1 BC as year -1, as the server writes it
    return QDate(year, month, day);
}

} // namespace

double decodeDouble(const char *text, int length)
{
    double value = 0;
    const auto result = std::from_chars(text, text + length, value);
    if (result.ec != std::errc()) {
        if (length >= 3 && (std::strncmp(text, "NaN", 3) == 0))
            return std::nan("");
        if (length >= 8 && std::strncmp(text, "Infinity", 8) == 0)
            return HUGE_VAL;
        if (length >= 9 && std::strncmp(text, "-Infinity", 9) == 0)
            return -HUGE_VAL;
    }
    return value;
}

qint64 decodeInteger(const char *text, int length)
{
    qint64 value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

QDate decodeDate(const char *text, int length)
{
    const char *p = text;
    return parseDate(p, text + length, endsWithBC(text, length));
}

QDateTime decodeDateTime(Oid oid, const char *text, int length)
{
    const char *p = text;
    const char *end = text + length;
    const bool bc = endsWithBC(text, length);
    if (bc)
        end -= 3;
    const QDate date = parseDate(p, end, bc);
    if (!date.isValid())
        return QDateTime();
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (p < end && *p == ' ') {
        ++p;
        hour = readNumber(p, end, 2);
        if (p < end && *p == ':') {
            ++p;
            minute = readNumber(p, end, 2);
        }
        if (p < end && *p == ':') {
            ++p;
            second = readNumber(p, end, 2);
        }
        if (p < end && *p == '.') {
            ++p;
            int scale = 100;
            while (p < end && *p >= '0' && *p <= '9') {
                msec += (*p - '0') * scale;
                scale /= 10;
                ++p;
            }
        }
    }
    const QTime time(hour, minute, second, msec);
    if (oid == kTimestamptz && p < end && (*p == '+' || *p == '-')) {
        const int sign = *p == '-' ? -1 : 1;
        ++p;
        int offset = readNumber(p, end, 2) * 3600;
        if (p < end && *p == ':') {
            ++p;
            offset += readNumber(p, end, 2) * 60;
        }
        if (p < end && *p == ':') {
            ++p;
            offset += readNumber(p, end, 2);
        }
        return QDateTime(date, time, Qt::OffsetFromUTC, sign * offset).toLocalTime();
    }
    return localDateTime(date, time);
}

QByteArray decodeBytea(const char *text, int length)
{
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        const int bytes = (length - 2) / 2;
        QByteArray out(bytes, Qt::Uninitialized);
        char *dst = out.data();
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return c - 'A' + 10;
        };
        const char *src = text + 2;
        for (int k = 0; k < bytes; ++k)
            dst[k] = char((nibble(src[2 * k]) << 4) | nibble(src[2 * k + 1]));
        return out;
    }
    // The older escape output.
    QByteArray input(text, length);
    size_t size = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(input.constData()), &size);
    if (!raw)
        return QByteArray();
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(size));
    PQfreemem(raw);
    return out;
}

QVariant decode(FieldType type, Oid oid, const char *text, int length)
{
    switch (type) {
    case FieldType::Integer: return QVariant(decodeInteger(text, length));
    case FieldType::Float: return QVariant(decodeDouble(text, length));
    case FieldType::Date: return QVariant(decodeDate(text, length));
    case FieldType::DateTime: return QVariant(decodeDateTime(oid, text, length));
    case FieldType::Blob: return QVariant(decodeBytea(text, length));
    case FieldType::Boolean: return QVariant(length > 0 && (text[0] == 't' || text[0] == 'T'));
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

namespace {

[[noreturn]] void conversionError(const QString &text, const QString &what, const QString &name)
{
    QString message = QStringLiteral("'%1' não é %2").arg(text, what);
    if (!name.isEmpty())
        message += QStringLiteral(" para o campo '%1'").arg(name);
    throw DatabaseError(message + QLatin1Char('.'));
}

bool isNumberVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return floatToStr(value.toDouble());
    case QMetaType::QDate: return dateToStr(value.toDate());
    case QMetaType::QDateTime: return dateTimeToStr(value.toDateTime());
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
    }
}

QDateTime isoDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (date.isValid())
            dt = localDateTime(date, QTime(0, 0));
    }
    return dt;
}

} // namespace

FieldType typeOfVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::String;
    default: return FieldType::Unknown;
    }
}

QVariant coerce(FieldType type, const QVariant &value, const QString &name)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    if (isText && value.toString().isEmpty() && type != FieldType::Blob)
        return QVariant();
    switch (type) {
    case FieldType::Unknown: return value;
    case FieldType::String:
    case FieldType::Memo: return QVariant(textOf(value));
    case FieldType::Integer: {
        if (isNumberVariant(value)) {
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                return QVariant(qint64(std::llround(value.toDouble())));
            return QVariant(value.toLongLong());
        }
        if (const auto number = strToInt(value.toString()))
            return QVariant(*number);
        conversionError(value.toString(), QStringLiteral("um valor inteiro válido"), name);
    }
    case FieldType::Float: {
        if (isNumberVariant(value))
            return QVariant(value.toDouble());
        if (const auto number = strToFloat(value.toString()))
            return QVariant(*number);
        conversionError(value.toString(), QStringLiteral("um valor numérico válido"), name);
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? value : QVariant();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? QVariant(value.toDateTime().date()) : QVariant();
        if (const auto dt = strToDateTime(value.toString()))
            return QVariant(dt->date());
        const QDateTime iso = isoDateTime(value.toString());
        if (iso.isValid())
            return QVariant(iso.date());
        conversionError(value.toString(), QStringLiteral("uma data válida"), name);
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? value : QVariant();
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(localDateTime(value.toDate(), QTime(0, 0))) : QVariant();
        if (const auto dt = strToDateTime(value.toString()))
            return QVariant(*dt);
        const QDateTime iso = isoDateTime(value.toString());
        if (iso.isValid())
            return QVariant(iso);
        conversionError(value.toString(), QStringLiteral("uma data e hora válida"), name);
    }
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return QVariant(value.toString().toUtf8());
    case FieldType::Boolean: {
        if (isNumberVariant(value))
            return QVariant(value.toDouble() != 0);
        const QString text = value.toString().trimmed().toLower();
        static const QStringList yes{QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                     QStringLiteral("sim"), QStringLiteral("s"), QStringLiteral("yes")};
        static const QStringList no{QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("0"),
                                    QStringLiteral("não"), QStringLiteral("n"), QStringLiteral("no")};
        if (yes.contains(text))
            return QVariant(true);
        if (no.contains(text))
            return QVariant(false);
        conversionError(value.toString(), QStringLiteral("um valor lógico válido"), name);
    }
    }
    return value;
}

void BoundParams::add(FieldType type, const QVariant &input)
{
    if (type == FieldType::Unknown)
        type = typeOfVariant(input);
    const QVariant value = coerce(type, input, QString());
    Oid oid = 0;
    int format = 0;
    QByteArray data;
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
        oid = kNumeric;
        if (value.isValid()) {
            if (value.typeId() == QMetaType::LongLong)
                data = QByteArray::number(value.toLongLong());
            else
                data = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        break;
    case FieldType::Date:
        oid = kDate;
        if (value.isValid())
            data = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case FieldType::DateTime:
        oid = kTimestamp;
        if (value.isValid()) {
            const QDateTime dt = value.toDateTime();
            data = (dt.date().toString(Qt::ISODate) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss.zzz")))
                       .toLatin1();
        }
        break;
    case FieldType::Blob:
        oid = kBytea;
        format = 1;
        if (value.isValid()) {
            data = value.toByteArray();
            if (data.isNull())
                data = QByteArray("", 0);
        }
        break;
    case FieldType::Boolean:
        oid = kBool;
        if (value.isValid())
            data = value.toBool() ? "t" : "f";
        break;
    case FieldType::Memo:
        oid = kText;
        if (value.isValid())
            data = value.toString().toUtf8();
        break;
    case FieldType::String:
    case FieldType::Unknown:
        oid = 0;
        if (value.isValid())
            data = value.toString().toUtf8();
        break;
    }
    m_types.push_back(oid);
    m_null.push_back(!value.isValid());
    m_lengths.push_back(int(data.size()));
    m_formats.push_back(format);
    m_data.push_back(std::move(data));
}

void BoundParams::addServerText(const QByteArray &text, bool null)
{
    m_types.push_back(0);
    m_null.push_back(null);
    m_lengths.push_back(null ? 0 : int(text.size()));
    m_formats.push_back(0);
    m_data.push_back(null ? QByteArray() : QByteArray(text.constData(), text.size()));
}

const char *const *BoundParams::values() const
{
    m_values.resize(m_data.size());
    for (std::size_t i = 0; i < m_data.size(); ++i)
        m_values[i] = m_null[i] ? nullptr : m_data[i].constData();
    return m_values.data();
}

} // namespace db::pg
