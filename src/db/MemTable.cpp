#include "db/MemTable.h"

#include "db/Errors.h"

namespace db {

MemTable::MemTable(QObject *parent) : DataSet(parent) {}

MemTable::~MemTable()
{
    closeQuietly();
}

Field *MemTable::addField(const QString &name, FieldType type, int size, bool required)
{
    return defineField(name, type, size, required);
}

void MemTable::clearFields()
{
    removeFields();
}

void MemTable::internalOpen()
{
    std::vector<ColumnDef> columns;
    for (Field *field : fields()) {
        if (!field->isCalculated())
            columns.push_back({field->fieldName(), field->dataType(), field->size()});
    }
    setColumns(columns);
}

void MemTable::emptyTable()
{
    if (!active())
        return;
    checkBrowseMode();
    disableControls();
    clearRecords();
    enableControls();
}

} // namespace db
