#pragma once
// One column of a dataset, read and written through the dataset's current record.
//
// A field's name is the column name as the server returns it: unquoted columns come back in
// lower case, quoted aliases exactly as written ("Inscrição Produtor"); datasets find fields
// by name without regard to case. Values are QVariants of the field type's Qt type (QString,
// double, qlonglong, QDate, QDateTime, QByteArray, bool); null is an invalid QVariant.
// Setting a text field to "" makes it null, as the host's original database did.
//
// Fields survive closing and opening their dataset while the column stays in the result, so
// display formats, masks, read-only flags and event handlers set by a screen stay with them.
#include "db/FieldType.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {

class DataSet;
class Field;

enum class FieldKind {
    Data,       // a column of the dataset's records
    Calculated, // computed from the other fields by onCalc; never stored
};

// Read-only access to one record, for calculated fields.
class RecordView {
public:
    RecordView(const DataSet &dataSet, int row) : m_dataSet(&dataSet), m_row(row) {}
    // The value of a field of the record (by name, without regard to case).
    QVariant value(const QString &fieldName) const;
    int row() const { return m_row; }
    const DataSet &dataSet() const { return *m_dataSet; }

private:
    const DataSet *m_dataSet;
    int m_row;
};

class Field {
public:
    Field(DataSet *dataSet, const QString &name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    // Characters of a String field (0 when unlimited); 0 for other types.
    int size() const { return m_size; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    bool isBlob() const { return m_type == FieldType::Blob || m_type == FieldType::Memo; }
    // Position among the dataset's fields.
    int index() const { return m_index; }
    // Position of the value in the dataset's records; -1 for a calculated field.
    int column() const { return m_column; }

    // Value of the current record; while it is edited, the value being edited.
    QVariant value() const;
    void setValue(const QVariant &value);
    // A value the user typed into a control that shows this field under `caption` (its
    // label, its column's title): as setValue, and a value that does not convert is refused
    // with a message that names the field by that caption (by displayLabel() when empty).
    void setTypedValue(const QVariant &value, const QString &caption);
    // The value before the pending change: as read from the database (or as last applied or
    // posted without cached updates); null on a record being inserted.
    QVariant oldValue() const;
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    // Typed readers: null reads as "", 0, an invalid date, false or empty bytes.
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    QVariant asVariant() const { return value(); }

    // Typed writers: the value is converted to the field's type ("1.234,5" into a number
    // field, a QDate into a date-time field); an impossible conversion throws DatabaseError.
    void setAsString(const QString &value) { setValue(QVariant(value)); }
    void setAsFloat(double value) { setValue(QVariant(value)); }
    void setAsInteger(qint64 value) { setValue(QVariant(value)); }
    void setAsDate(const QDate &value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsDateTime(const QDateTime &value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    void setAsBytes(const QByteArray &value) { setValue(QVariant(value)); }

    // The value as grids and labels show it: display format applied (FormatFloat for numbers,
    // FormatDateTime for dates), Brazilian separators, "" for null.
    QString displayText() const;
    // Text of a value of this field's type as displayText() shows it.
    QString textOf(const QVariant &value) const;

    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    // A Delphi edit mask ("99999\-999;1;_"), kept for the data-aware edits.
    const QString &editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Posting a record with a required field null fails.
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Caption for grids and messages; the field name unless set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Width in characters for grids.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    // Numbers right, everything else left, unless set.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Blob and memo fields: set when a value is written, cleared when the record is posted,
    // cancelled or left.
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // After the value changed (it is already in the record).
    std::function<void(Field &)> onChange;
    // Before a new value is taken; throwing keeps the old value. The new value is
    // pendingValue() meanwhile.
    std::function<void(Field &)> onValidate;
    // The value of a calculated field for one record.
    std::function<QVariant(const RecordView &)> onCalc;

    // The value being validated by onValidate.
    const QVariant &pendingValue() const { return m_pending; }

private:
    friend class DataSet;

    DataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    int m_index = -1;
    int m_column = -1; // column in the dataset's records; -1 for a calculated field
    bool m_definedByCode = false;

    QString m_displayFormat;
    QString m_editMask;
    QString m_displayLabel;
    int m_displayWidth = 0;
    Qt::Alignment m_alignment;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_visible = true;
    bool m_modified = false;
    QVariant m_pending;
};

} // namespace db
