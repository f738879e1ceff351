#pragma once
// One column of a data grid: which field it shows and how.
//
//     QList<ui::GridColumn> columns{
//         {.fieldName = "ID_PROPRIEDADE_RURAL", .title = "Código", .width = 69},
//         {.fieldName = "Nome", .title = "Nome", .width = 269},
//         {.fieldName = "Distancia KM", .title = "Distância KM", .width = 77,
//          .displayFormat = "##,###,##0.00"},
//     };
//     DBGrid1->setColumns(columns);
#include <QColor>
#include <QString>

namespace ui {

// What a footer cell sums up over every row of the dataset.
enum class FooterKind { None, Count, Sum, Min, Max, Average };

enum class ColumnSort { None, Ascending, Descending };

struct GridColumn {
    QString fieldName{};
    // The header text; the field's display label when empty.
    QString title{};
    // Pixels; 0: from the field's display width.
    int width = 0;
    // Alignment of the cells; the field's (numbers right, the rest left) when empty.
    Qt::Alignment alignment = {};
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Display format for this column instead of the field's (numbers: formatFloat,
    // dates: formatDateTime, Boolean: "Sim;Não").
    QString displayFormat{};
    // The column's cells cannot be edited (a read-only field is never editable).
    bool readOnly = false;
    bool visible = true;
    // Band of a banded grid (index into DBGrid::bands()); -1: none.
    int band = -1;
    // Background of the column's cells; invalid: the grid's.
    QColor color{};
    // Footer summary of the column and its format ("Total:,0"; a number format).
    FooterKind footerKind = FooterKind::None;
    QString footerFormat{};
    // Sort indicator shown in the header (the grid does not sort by itself).
    ColumnSort sort = ColumnSort::None;
};

} // namespace ui
