#pragma once
// Re-ordering a statement by a grid column, as the title click of the consultations and
// of the record form does it.
//
// Statements that may be re-ordered carry the marker lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */"; everything from the last ORDER BY marker to the end is the
// ordering. The caller's statement is wrapped in an outer select, so the column is named
// by its alias in double quotes.

#include <QString>
#include <QStringList>

namespace ui {

inline constexpr char WhereMarker[] = "/* Clausula WHERE */";
inline constexpr char OrderByMarker[] = "/* Clausula ORDER BY */";

// `"name"`, with every double quote inside the name doubled.
QString quotedIdentifier(const QString &name);

// Replaces the ordering of `statement` by an ascending one on `fieldName`:
//  - the last line containing the ORDER BY marker, when its index is greater than 0,
//    is deleted with every line after it; otherwise a WHERE marker line is appended;
//  - then the ORDER BY marker line and `ORDER BY "fieldName"` are appended.
QStringList orderedBy(QStringList statement, const QString &fieldName);

} // namespace ui
