#pragma once
// What the clerk is told, and may choose, when his save met a record that somebody else
// changed or deleted after he opened it (db::RecordChangedError): nothing was written; he
// may reload the record as the database has it now, losing his changes, or go back to the
// form with what he typed. One place for every screen: the record forms ask it after
// undoing the save, the action guard for every other save.
#include <QString>

namespace db {
class DataSet;
class RecordChangedError;
} // namespace db

namespace ui {

enum class ConflictChoice { Reload, BackToForm };

// Tells the clerk in the session's language that another user changed (or deleted) the
// record after it was opened and, for a change, which of his changes a reload would lose, by
// the captions the screens show them under; asks whether to reload it. On Reload the record
// is read again (db::Query::reloadRecord); `stillThere` (when given) tells whether it is still
// in its query afterwards. Failures of the reading again reach the caller.
ConflictChoice resolveRecordConflict(const db::RecordChangedError &error, bool *stillThere = nullptr);

// The caption a field of the dataset is shown under: the label of a data-aware control bound
// to it (the title of a radio group, the text of a check box), else the title of a grid
// column that shows it, else the field's display label.
QString fieldCaption(const db::DataSet &dataSet, const QString &fieldName);

} // namespace ui
