#pragma once
// A dataset's rows written as an .xlsx file, natively (libxlsxwriter), with no
// spreadsheet program. Both writers read the rows once from the first (db/ForwardRead.h: a
// closed dataset is opened forward-only for the export and closed again, a forward-only
// one is read to its end, a two-way one is read in place without moving its current
// record), write row by row with little memory whatever the number of rows, and save at
// the path exactly as given (no extension is added). They need no window: benchmarks and
// tools call them directly.
//
// Header row: each field's display label. Null values leave their cell empty.
//
// Failures are thrown as std::exception with a Portuguese text: files::WriteError (with its
// cause) when the file cannot be written or the path holds no regular file (a folder, a
// device), db::DatabaseError for the dataset's own errors, and more rows than a sheet holds.
//
// Each row written is reported to the program's progress observer (ui/Progress.h). The file
// is written aside and put at the path only when complete (files/AtomicFile.h), so an export
// that fails or is cancelled on the way leaves no file at the path (an older one there stays
// as it was) and lets go of the rows it held aside.

#include <QString>

namespace db {
class DataSet;
}

namespace report {

// Cells typed by the field: number and integer fields as numbers, date and date-time
// fields as dates (formatted "dd/mm/yyyy" and "dd/mm/yyyy hh:mm:ss"), every other field
// as its display text. One sheet, named `sheetName`.
void writeXlsxByFieldType(db::DataSet &dataSet, const QString &path,
                          const QString &sheetName = QStringLiteral("Relatório"));

// Cells typed by their text, as a person typing the values into a spreadsheet would get
// them: a text that reads as a number under the Brazilian conventions (decimal comma) is
// a number, else one that reads as a date (or date and time) is a date, else it is text.
// Columns are widened to fit their header (length + 3) and their values (length + 5).
// `columns` is how many fields are written, from the first; 0 means all. The header row
// is written with the first record, so an empty dataset gives an empty sheet.
void writeXlsxByText(db::DataSet &dataSet, const QString &path, int columns);

} // namespace report
