#pragma once
// The proof of a filtered statement: before a filter changes a list, the statement it built
// is opened once, with an always-false condition, on the list's own database and with the
// list's parameter values. It reads no row; it only tells whether the server takes it.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Database;
class Query;
} // namespace db

namespace filtro {

// Opens `teste` on `database` with the statement `linhas`, after `parametros` has given it
// its parameter values, and closes it again (the hourglass on meanwhile). Returns the
// failure's text for the user (the server's message for a refused statement), or nothing
// when the statement opened.
std::optional<QString> prova(db::Query &teste, db::Database &database, const QStringList &linhas,
                             const std::function<void(db::Query &)> &parametros);

} // namespace filtro
