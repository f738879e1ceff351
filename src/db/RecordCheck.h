#pragma once
// The check that keeps one clerk's save from overwriting, unseen, what somebody else saved
// after the clerk read the record: optimistic, without locks, and without a version column
// or trigger of our own (the host's programs write the same tables and keep none).
//
// An update of a cached-update query, "UPDATE T SET COL = :FIELD, ... WHERE KEY = :OLD_KEY",
// is sent with one more condition for each column it sets from a field,
//     AND COL IS NOT DISTINCT FROM :"#lido FIELD"
// bound to that column's value as the record last saw it in the database (read, written or
// reloaded by this program), in the server's own text form and of a type the server takes
// from the column, so that the comparison is exact whatever the type (rounding, time
// precision, blanks). So the row is written only while every column the statement would
// overwrite still holds what the clerk saw: a change by anybody (another clerk, the host's
// programs) to one of them makes the statement touch no row, and the save fails; a change
// to other columns of the row, or to other rows, does not stand in the way. A delete is
// checked on the columns the update statement of the same write set sets.
//
// Updates and inserts also give back the columns they write (RETURNING), so that the record
// learns how the server stored them (rounded to the column's scale, say) in the same round
// trip, and the next save compares with that.
//
// Statements of another shape (no WHERE, UPDATE ... FROM, a row value on the left of SET, a
// RETURNING of their own, anonymous blocks, anything but UPDATE / DELETE / INSERT ... VALUES)
// are sent as written. Columns set from an expression rather than from a field are not
// compared. A field named in SET must read its column as it is (no expression of it), or the
// comparison would never hold.
#include "db/DataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace db {

// A value as the server writes it in text; null for SQL NULL.
struct ServerText {
    QByteArray text;
    bool null = true;
};

// Values of one record in the server's text form, by the query's column index.
using ServerTexts = std::map<int, ServerText>;

// A column written from a field: "COLUMN = :FIELD" in an update's SET list, or the same place
// of an insert's column and VALUES lists. `param` is the parameter's name as written.
struct WrittenColumn {
    QString column;
    QString param;
};

// A write statement as it is sent.
struct CheckedStatement {
    QString sql;                         // the system's form, named parameters
    std::vector<WrittenColumn> checked;  // compared with their values as last seen
    std::vector<WrittenColumn> returned; // given back by the statement, in this order
    // An update's or delete's row found by its WHERE alone ("SELECT 1 FROM T WHERE ..."), to
    // tell a changed row from a deleted one; empty when the statement is of another shape.
    QString probeSql;
};

// The parameter that carries the value of `field` as last seen in the database, and back.
QString lastSeenParam(const QString &field);
// The field of such a parameter; empty for any other parameter.
QString fieldOfLastSeenParam(const QString &param);

// The columns an UPDATE's SET list or an INSERT ... VALUES writes from fields; empty for
// any other statement.
std::vector<WrittenColumn> writtenColumns(const QString &sql);

// What to send for `sql` as the statement of `kind`. `modifySql`: the update statement of the
// same write set, whose columns a delete is checked on (when it writes the same table).
CheckedStatement checkedStatement(UpdateKind kind, const QString &sql, const QString &modifySql);

// The fields that the statement's WHERE names as OLD_ parameters: the record's key.
QStringList keyFields(const QString &sql);

} // namespace db
