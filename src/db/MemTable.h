#pragma once
// An in-memory dataset with the same API as a query: fields defined by code, then open(),
// append/insert/edit/post/delete, navigation, bookmarks, locate. Closing empties it. Used for
// lists that never go to the database (the filter builder's criteria, result lists).
#include "db/DataSet.h"

namespace db {

class MemTable : public DataSet {
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // Only while closed.
    Field *addField(const QString &name, FieldType type, int size = 0, bool required = false);
    // Removes every field definition (closed only).
    void clearFields();
    // Removes every record, staying open.
    void emptyTable();

protected:
    void internalOpen() override;
    void internalClose() override {}
};

} // namespace db
