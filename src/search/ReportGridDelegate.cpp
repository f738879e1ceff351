#include "search/ReportGridDelegate.h"

#include "ui/data/DBGrid.h"
#include "ui/data/DataSetModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace search {

ReportGridDelegate::ReportGridDelegate(ui::DBGrid *grid) : ui::GridDelegate(grid) {}

void ReportGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The grid's own delegate pales the selection while the grid does not have the focus;
    // here it stays white on dark blue.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Highlight, selectedBackground());
        option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
}

void ReportGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != m_tickColumn) {
        ui::GridDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    opt.text.clear();
    opt.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QStyleOptionViewItem box(opt);
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
    box.rect = QRect(0, 0, side, side);
    box.rect.moveCenter(opt.rect.center());
    box.state = QStyle::State_Enabled;
    const bool ticked = index.data(ui::DataSetModel::ValueRole).toString() == QLatin1String("1");
    box.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    box.palette = widget ? widget->palette() : QApplication::palette();
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

} // namespace search
