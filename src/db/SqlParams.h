#pragma once
// Named parameters in SQL text: :NAME and :"Quoted Name". Each distinct name (compared without
// regard to case) becomes one positional $n, numbered in order of first appearance, so that a
// name written several times is bound once and used at every place. Text inside string
// literals, quoted identifiers and comments, and the "::" cast, are never taken for
// parameters.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace db {

struct ParsedSql {
    QString text;      // the SQL with $1, $2, ... in place of the names
    QStringList names; // names[n - 1] is bound to $n, spelled as first written
};

ParsedSql parseParams(QStringView sql);

// The distinct parameter names of the text, in order of first appearance.
QStringList paramNames(QStringView sql);

// Index of name in names without regard to case, or -1.
qsizetype indexOfName(const QStringList &names, QStringView name);

} // namespace db
