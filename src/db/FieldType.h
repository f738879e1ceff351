#pragma once
// The kinds of value a field or a parameter holds, as the screens think of them.
#include <QString>

namespace db {

enum class FieldType {
    Unknown,  // a parameter nobody has typed yet
    String,   // short text (varchar, char)
    Memo,     // long text (text)
    Integer,  // whole numbers (int2, int4, int8)
    Float,    // numbers (numeric, float4, float8)
    Date,     // a date without time
    DateTime, // a date and a time of day
    Blob,     // bytes (bytea)
    Boolean,  // true or false
};

// The type's name as messages show it ("String", "Float", ...).
QString fieldTypeName(FieldType type);

inline bool isNumericType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Float;
}

inline bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

} // namespace db
