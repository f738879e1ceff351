#include "search/FiltroProva.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "ui/WaitCursor.h"

namespace filtro {

std::optional<QString> prova(db::Query &teste, db::Database &database, const QStringList &linhas,
                             const std::function<void(db::Query &)> &parametros)
{
    ui::WaitCursor wait;
    std::optional<QString> falha;
    try {
        teste.close();
        teste.setDatabase(&database);
        teste.setSql(linhas);
        if (parametros)
            parametros(teste);
        teste.open();
    } catch (const db::DatabaseError &e) {
        falha = e.message();
    } catch (const std::exception &e) {
        falha = QString::fromUtf8(e.what());
    }
    try {
        teste.close();
    } catch (const std::exception &) {
        // Closing a statement that never opened has nothing to report.
    }
    return falha;
}

} // namespace filtro
