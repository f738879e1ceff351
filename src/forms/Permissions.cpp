#include "forms/Permissions.h"

#include "db/Query.h"

namespace forms {

Permissoes LePermissoes(QObject *owner)
{
    db::Query query(owner);
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(QStringLiteral("SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) NO_INSERT, "
                                   "NVL(vorna.pkg_vorna.get_NO_UPDATE,0) NO_UPDATE, "
                                   "NVL(vorna.pkg_vorna.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.open();
    Permissoes result;
    result.NO_Insert = query.fieldByName(QStringLiteral("NO_INSERT"))->asFloat() == 1;
    result.NO_Update = query.fieldByName(QStringLiteral("NO_UPDATE"))->asFloat() == 1;
    result.NO_Delete = query.fieldByName(QStringLiteral("NO_DELETE"))->asFloat() == 1;
    return result;
}

} // namespace forms
