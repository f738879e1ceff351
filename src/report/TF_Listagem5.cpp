#include "report/TF_Listagem5.h"

#include "report/TF_Listagem.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridColumn.h"

#include <QFontMetrics>

#include <algorithm>

using report::px;

TF_Listagem5::TF_Listagem5()
{
    // taller header: the logo 61 pixels high, the title lower, no line
    PageHeaderBand1->height = px(66);
    QRImage1->geometry = QRectF(0, 0, px(145), px(61));
    QRLabel1->setTop(px(36));
    QRShape1->visible = false;
    // the footer items higher, its line off
    QRShape2->visible = false;
    for (report::Element *e : std::initializer_list<report::Element *>{QRLabel2, QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        e->setTop(px(2));
    PageFooterBand1->height = px(20);

    ColumnHeaderBand1 = columnHeader();
    ColumnHeaderBand1->height = px(20);
    ColumnHeaderBand1->background = QColor(0xC0, 0xC0, 0xC0); // silver
    DetailBand1 = detail();
    DetailBand1->height = px(17);
}

TF_Listagem5::~TF_Listagem5() = default;

namespace report {

int LarguraColuna(const ui::DBGrid &grid, int column)
{
    const ui::GridColumn &c = grid.column(column);
    if (c.width > 0)
        return c.width;
    if (c.visible && grid.columnWidth(column) > 0)
        return grid.columnWidth(column);
    // as the grid sizes a column without a width
    const QFontMetrics fm = grid.fontMetrics();
    const int chars = std::max(1, fm.averageCharWidth());
    const db::DataSet *ds = grid.dataSet();
    const db::Field *f = ds ? ds->findField(c.fieldName) : nullptr;
    const int title =
        fm.horizontalAdvance(grid.dataModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return std::max(f ? f->displayWidth() * chars : 64, title) + 8;
}

void MontaColunas(TF_Relatorio_Default5 &listagem, Band &cabecalho, Band &detalhe, const QList<ColunaListagem> &colunas)
{
    QFont bold = listagem.defaultFont;
    bold.setPointSizeF(8);
    bold.setBold(true);
    QFont plain = listagem.defaultFont;
    plain.setPointSizeF(8);

    for (const ColunaListagem &coluna : colunas) {
        // 1 pixel from the left for the first, 10 after the rightmost one for the others
        double left = 1;
        for (const auto &e : cabecalho.elements()) {
            const double right = e->geometry.right() / kMmPerPixel;
            if (right > left)
                left = right + 10;
        }
        left = std::round(left);
        auto *label = cabecalho.addLabel(QRectF(px(left), px(3), px(coluna.width), px(15)), coluna.caption);
        label->name = QStringLiteral("Label_") + coluna.fieldName;
        label->font = bold;
        label->alignment = coluna.captionAlignment | Qt::AlignTop;
        auto *texto = detalhe.addField(QRectF(px(left), px(1), px(coluna.width), px(15)), coluna.fieldName);
        texto->name = coluna.fieldName;
        texto->font = plain;
        texto->alignment = coluna.fieldAlignment | Qt::AlignTop;

        const double end = left + coluna.width;
        if (end > listagem.bandWidthPixels() && listagem.page.orientation == QPageLayout::Portrait) {
            listagem.setOrientation(QPageLayout::Landscape);
            for (Element *e : std::initializer_list<Element *>{listagem.QRLabel5, listagem.QRSysData1,
                                                                listagem.QRLabel6, listagem.QRSysData2})
                e->setLeft(e->left() + px(kLandscapeExtraPixels));
            listagem.setOrientation(QPageLayout::Landscape); // the band-aligned items again
        }
        if (end > listagem.bandWidthPixels()) {
            cabecalho.remove(label);
            detalhe.remove(texto);
        }
    }
}

void InstalaListagens()
{
    TF_EntryGrid5::Listagem() = &TF_Listagem5::Imprime;
    TF_EntryGrid5::ListagemSimples() = &TF_Listagem::Imprime;
}

} // namespace report

void TF_Listagem5::CriaRelatorio(ui::DBGrid &grid, TF_EntryGrid5::GridKind kind)
{
    db::DataSet *ds = grid.dataSet();
    setDataSet(ds);
    if (!ds)
        return;
    QList<report::ColunaListagem> colunas;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ui::GridColumn &column = grid.column(c);
        if (kind == TF_EntryGrid5::GridKind::BandedView && !column.visible)
            continue;
        const db::Field *field = ds->findField(column.fieldName);
        bool right = false;
        if (field) {
            switch (field->dataType()) {
            case db::FieldType::Integer:
            case db::FieldType::Float:
                right = true;
                break;
            case db::FieldType::String:
            case db::FieldType::DateTime:
                right = kind != TF_EntryGrid5::GridKind::Plain;
                break;
            default:
                break;
            }
        }
        report::ColunaListagem coluna;
        coluna.caption = grid.dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        coluna.fieldName = column.fieldName;
        coluna.width = report::LarguraColuna(grid, c);
        coluna.captionAlignment = coluna.fieldAlignment = right ? Qt::AlignRight : Qt::AlignLeft;
        colunas << coluna;
    }
    report::MontaColunas(*this, *ColumnHeaderBand1, *DetailBand1, colunas);
}

void TF_Listagem5::Imprime(TF_EntryGrid5::GridKind kind, ui::DBGrid &grid, const QString &title)
{
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(grid, kind);
    listagem.QRLabel1->text = title;
    listagem.Preview();
}
