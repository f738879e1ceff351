#pragma once
// The registry of databases by name. Every query names its database ("Data_Base"); the name
// is resolved here without regard to case when the query runs. A Database registers itself
// while it exists; when two share a name, the newer one answers.
#include <QList>
#include <QString>

namespace db {

class Database;

class Session {
public:
    static Session &instance();

    // nullptr when there is none.
    Database *findDatabase(const QString &name) const;
    // Throws DatabaseError "Banco de dados 'X' não encontrado." when there is none.
    Database &database(const QString &name) const;
    QList<Database *> databases() const { return m_databases; }

    void add(Database *database);
    void remove(Database *database);

private:
    Session() = default;
    QList<Database *> m_databases;
};

} // namespace db
