/*
 * Turns a caught export failure into its short reason. It tests the known failure types from the
 * most specific one, and falls back to the exception's own text when none of them matches.
 */
#include "report/ExportFailure.h"

#include "db/Errors.h"
#include "files/WriteError.h"

#include <new>

namespace report {

QString motivoDaFalha(const std::exception &failure)
{
    if (const auto *file = dynamic_cast<const files::WriteError *>(&failure))
        return file->cause();
    // A lost connection gets fixed words rather than whatever text the server gave.
    if (const auto *database = dynamic_cast<const db::DatabaseError *>(&failure)) {
        if (database->connectionLost())
            return QStringLiteral("a conexão com o banco de dados foi perdida");
        return database->message();
    }
    if (dynamic_cast<const std::bad_alloc *>(&failure))
        return QStringLiteral("memória insuficiente");
    return QString::fromUtf8(failure.what());
}

} // namespace report
