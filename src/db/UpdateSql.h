#pragma once
// The insert, modify and delete statements with which a query's records are written. Their
// parameters name the query's fields (:ID_PROPRIEDADE_RURAL, :"Inscrição Produtor") for the
// record's new values and OLD_ + a field name (:OLD_ID_PROPRIEDADE_RURAL) for the values as
// read; names are matched without regard to case, and a parameter that names no field is an
// error. A modify or delete that touches no row fails: the record was changed or removed by
// somebody else.
#include "db/DataSet.h"
#include "db/SqlLines.h"

#include <QObject>

namespace db {

class Query;

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject *parent = nullptr) : QObject(parent) {}

    SqlLines &insertSql() { return m_insert; }
    SqlLines &modifySql() { return m_modify; }
    SqlLines &deleteSql() { return m_delete; }
    const SqlLines &insertSql() const { return m_insert; }
    const SqlLines &modifySql() const { return m_modify; }
    const SqlLines &deleteSql() const { return m_delete; }
    const SqlLines &sql(UpdateKind kind) const;

    // Runs the statement of `kind` for one record of query. Throws DatabaseError on failure.
    void apply(UpdateKind kind, const Query &query, const std::vector<QVariant> &newValues,
               const std::vector<QVariant> &oldValues) const;

private:
    SqlLines m_insert;
    SqlLines m_modify;
    SqlLines m_delete;
};

} // namespace db
