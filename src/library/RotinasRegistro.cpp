// RegistroAlterado: whether the current record of a query carries changes.
#include "library/Rotinas.h"

#include "db/Conversions.h"
#include "db/Query.h"

namespace host {

namespace {

// A value's plain text form, as the variant rules convert it (no display format): Null reads
// as "".
QString textForm(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return db::floatToStr(value.toDouble());
    case QMetaType::QDate:
        return db::dateToStr(value.toDate());
    case QMetaType::QDateTime:
        return db::dateTimeToStr(value.toDateTime());
    default:
        return value.toString();
    }
}

} // namespace

bool RegistroAlterado(const db::Query *query)
{
    if (!query || !query->active() || query->isEmpty())
        return false;
    const db::DataSetState state = query->state();
    for (const db::Field *field : query->fields()) {
        if (field->isCalculated())
            continue;
        if (field->isBlob()) {
            if (field->modified())
                return true;
            continue;
        }
        if (state == db::DataSetState::Edit && textForm(field->value()) != textForm(field->oldValue()))
            return true;
        if (state == db::DataSetState::Insert && !field->isNull())
            return true;
    }
    return false;
}

} // namespace host
