#pragma once
// The statements of a property's monitoring requests: the list, newest request first, and its
// insert, update and delete. The requests are shared with the host's cattle purchase orders.
namespace db {
class Query;
class UpdateSql;
} // namespace db

namespace property {

// Sets the request list's statement (parameter ID_PROPRIEDADE_RURAL, bound at both of its
// occurrences) and its write set.
void setMonitoringStatements(db::Query &requests, db::UpdateSql &update);

} // namespace property
