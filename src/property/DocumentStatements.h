#pragma once
// The statements of a property's documents: the list (types and subtypes described, deleted
// documents left out, the file's name without its content) and its insert, update and delete.
// The file columns are written only by the document form's own statement.
namespace db {
class Query;
class UpdateSql;
} // namespace db

namespace property {

// Sets the document list's statement (parameter ID_PROPRIEDADE_RURAL) and its write set.
void setDocumentStatements(db::Query &documents, db::UpdateSql &update);

} // namespace property
