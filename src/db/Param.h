#pragma once
// Named parameters of a statement. Each distinct name in the SQL (without regard to case) is
// one parameter, bound at every place where it is written. A parameter's type decides how it
// travels: Float and Integer as numeric, String as text of unknown type (the server infers
// it), Memo as text, Date as date, DateTime as timestamp, Blob as binary bytea, Boolean as
// bool. An untyped parameter takes the type of the value it is given; one never set is NULL.
#include "db/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

class Param {
public:
    explicit Param(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    void setDataType(FieldType type) { m_type = type; }

    QVariant value() const { return m_value; }
    // Takes the value's own type when the parameter has none yet.
    void setValue(const QVariant &value);
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    // NULL of the parameter's declared type.
    void clear() { m_value = QVariant(); }

    void setAsString(const QString &value) { set(FieldType::String, value.isNull() ? QVariant() : QVariant(value)); }
    void setAsMemo(const QString &value) { set(FieldType::Memo, value.isNull() ? QVariant() : QVariant(value)); }
    void setAsFloat(double value) { set(FieldType::Float, QVariant(value)); }
    void setAsInteger(qint64 value) { set(FieldType::Integer, QVariant(value)); }
    void setAsDate(const QDate &value) { set(FieldType::Date, value.isValid() ? QVariant(value) : QVariant()); }
    void setAsDateTime(const QDateTime &value)
    {
        set(FieldType::DateTime, value.isValid() ? QVariant(value) : QVariant());
    }
    void setAsBlob(const QByteArray &value) { set(FieldType::Blob, value.isNull() ? QVariant() : QVariant(value)); }
    void setAsBoolean(bool value) { set(FieldType::Boolean, QVariant(value)); }

    QString asString() const { return m_value.toString(); }
    double asFloat() const { return m_value.toDouble(); }
    qint64 asInteger() const { return m_value.toLongLong(); }
    QDateTime asDateTime() const { return m_value.toDateTime(); }

private:
    void set(FieldType type, const QVariant &value)
    {
        m_type = type;
        m_value = value;
    }

    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
};

class Params {
public:
    int count() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.empty(); }
    Param &operator[](int index) const { return *m_params.at(std::size_t(index)); }
    Param &at(int index) const { return *m_params.at(std::size_t(index)); }
    // Without regard to case; nullptr when there is none.
    Param *findParam(const QString &name) const;
    // Throws DatabaseError "Parâmetro 'X' não encontrado" when there is none.
    Param &paramByName(const QString &name) const;
    QStringList names() const;

    // The parameters become exactly these names, in this order; a parameter whose name
    // remains keeps its object, type and value.
    void setNames(const QStringList &names);
    // Copies type and value from the parameters of other with the same names.
    void assignValues(const Params &other);

private:
    std::vector<std::unique_ptr<Param>> m_params;
};

} // namespace db
