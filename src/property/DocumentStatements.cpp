#include "property/DocumentStatements.h"

namespace property {

void setDocumentStatements(db::Query &, db::UpdateSql &)
{
}

} // namespace property
