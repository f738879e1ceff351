#pragma once
// The insert, modify and delete statements with which a query's records are written. Their
// parameters name the query's fields (:ID_PROPRIEDADE_RURAL, :"Inscrição Produtor") for the
// record's new values and OLD_ + a field name (:OLD_ID_PROPRIEDADE_RURAL) for the values as
// read; names are matched without regard to case, and a parameter that names no field is an
// error.
//
// Each update and delete is sent with the check of db/RecordCheck.h: it writes the row only
// while the columns it would overwrite still hold what the record last saw. One that touches
// no row fails with RecordChangedError (somebody else changed or deleted the record); nothing
// is sent for it beyond the statement itself unless it fails.
#include "db/DataSet.h"
#include "db/RecordCheck.h"
#include "db/SqlLines.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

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

    // A column of the record as the database last showed it; nullopt when not known (the
    // value as read then stands for it).
    using LastSeen = std::function<std::optional<ServerText>(int column)>;

    // Runs the statement of `kind` for one record of query. Returns the columns it wrote as
    // the server stored them, by the query's column index. Throws RecordChangedError when an
    // update or delete touched no row, DatabaseError on any other failure.
    ServerTexts apply(UpdateKind kind, const Query &query, const std::vector<QVariant> &newValues,
                      const std::vector<QVariant> &oldValues, const LastSeen &lastSeen) const;

    // The fields whose values as read name a record's row: the OLD_ parameters of the modify
    // statement's WHERE (the delete statement's when there is no modify statement).
    QStringList keyFields() const;

private:
    // The statement of `kind` as sent, worked out again only when its text changed.
    const CheckedStatement &checked(UpdateKind kind, const QString &text) const;

    SqlLines m_insert;
    SqlLines m_modify;
    SqlLines m_delete;

    struct Checked {
        QString source;
        QString modifySource;
        CheckedStatement statement;
    };
    mutable std::array<Checked, 3> m_checked;
};

} // namespace db
