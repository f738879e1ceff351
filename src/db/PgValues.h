#pragma once
// Values between the server's text format and Qt types.
//
// Reading (results come in text format): numeric, float4/8 -> double; int2/4/8 -> qlonglong;
// varchar, bpchar, name, char -> QString (String); text -> QString (Memo); date -> QDate;
// timestamp -> QDateTime (local); timestamptz -> QDateTime (local, from its offset);
// bytea -> QByteArray (hex or escape output); bool -> bool; anything else -> QString.
//
// Writing (parameters): numbers as numeric (OID 1700) so that indexes on numeric keys are
// used; text as unknown (OID 0) so that the server infers its type; dates as date, date-times
// as timestamp, flags as bool, bytes as binary bytea. An empty text is NULL, as on the host's
// original database.
#include "db/FieldType.h"

#include <QByteArray>
#include <QVariant>

#include <libpq-fe.h>

#include <vector>

namespace db::pg {

// Type OIDs used here (from pg_type).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kUnknown = 705,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

// The field type of a result column, and its size (characters of varchar(n)/char(n), 0
// otherwise).
FieldType fieldTypeOf(Oid type, int modifier, int *size);

// A value in the server's text format, as the field type holds it; QVariant() for NULL.
QVariant decode(FieldType type, Oid oid, const char *text, int length);
// Fast paths for typed readers.
double decodeDouble(const char *text, int length);
qint64 decodeInteger(const char *text, int length);
QDate decodeDate(const char *text, int length);
QDateTime decodeDateTime(Oid oid, const char *text, int length);
QByteArray decodeBytea(const char *text, int length);

// A value converted to what the field type holds (a number from a text with decimal comma,
// a date from a date-time, ...); QVariant() for null and for an empty text. Throws
// DatabaseError when the value cannot be converted; its message names the field as
// `nameForErrors` (the field as the user sees it), when given.
QVariant coerce(FieldType type, const QVariant &value, const QString &nameForErrors);

// The field type that a QVariant's own type suggests.
FieldType typeOfVariant(const QVariant &value);

// Parameters of one statement, ready for PQexecParams / PQsendQueryParams.
class BoundParams {
public:
    void add(FieldType type, const QVariant &value);
    // A value in the server's own text form, exactly as given (an empty text stays empty), of
    // a type the server takes from where it is used.
    void addServerText(const QByteArray &text, bool null);
    int count() const { return int(m_types.size()); }
    const Oid *types() const { return m_types.data(); }
    const char *const *values() const;
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    std::vector<Oid> m_types;
    std::vector<QByteArray> m_data;
    std::vector<bool> m_null;
    mutable std::vector<const char *> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

} // namespace db::pg
