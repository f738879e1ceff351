#pragma once
// The failure of a save that met a record somebody else changed or deleted after it was read
// (see db/RecordCheck.h): the update or delete touched no row, and nothing was written.
// Besides the text for the user, it says which record (in which query), whether the row is
// gone, and which of the fields the user changed would be lost by reloading it, so that the
// screens can offer to reload it or to go back to what was typed.
#include "db/DataSet.h"
#include "db/Errors.h"

#include <QPointer>
#include <QStringList>

namespace db {

class Query;

class RecordChangedError : public DatabaseError {
public:
    // `deleted`: the row is no longer in its table. `changedFields`: the names of the fields
    // whose values the update would have written differently from what was read.
    RecordChangedError(UpdateKind kind, bool deleted, const QStringList &changedFields, const QString &sql);

    UpdateKind kind() const { return m_kind; }
    bool deleted() const { return m_deleted; }
    const QStringList &changedFields() const { return m_changedFields; }

    // The record, in the query that holds it; the query is null once it is gone.
    Query *query() const;
    const Bookmark &record() const { return m_record; }
    void setRecord(Query *query, const Bookmark &record);

private:
    UpdateKind m_kind;
    bool m_deleted;
    QStringList m_changedFields;
    QPointer<Query> m_query;
    Bookmark m_record;
};

} // namespace db
