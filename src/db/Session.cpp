#include "db/Session.h"

#include "db/Database.h"
#include "db/Errors.h"

namespace db {

Session &Session::instance()
{
    static Session session;
    return session;
}

Database *Session::findDatabase(const QString &name) const
{
    for (auto it = m_databases.crbegin(); it != m_databases.crend(); ++it) {
        if ((*it)->databaseName().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

Database &Session::database(const QString &name) const
{
    if (Database *database = findDatabase(name))
        return *database;
    throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(name));
}

void Session::add(Database *database)
{
    if (!m_databases.contains(database))
        m_databases.append(database);
}

void Session::remove(Database *database)
{
    m_databases.removeAll(database);
}

} // namespace db
