#pragma once
// Re-orders the query behind a grid by a clicked column, alternating ascending and descending
// on successive clicks of one title.
//
// The query's statement is taken apart at its first "where" and its first "order by" (found
// without regard to case); it becomes one line: the text before them, " where " and the
// condition when there was one, then " order by " the column's field name in double quotes and
// " ASC /* ORDER ASC */", or " DESC /* ORDER DESC */" when the statement was ordered ascending
// by that very column. When the old ordering is exactly the quoted column (as a caller may
// write it), no ordering is written and the list comes unordered. The parameters keep their
// values.
//
// When the re-ordered statement fails, "Erro no filtro!" is shown, the previous statement is
// put back and opened again, and the action ends quietly. A grid whose dataset is not a query
// is left alone. The hourglass is on throughout.
namespace ui {
class DBGrid;
struct GridColumn;
} // namespace ui

void OrdenaPorColuna(ui::DBGrid *grid, const ui::GridColumn &column);
