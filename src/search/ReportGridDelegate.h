#pragma once
// The cells of the report search dialog's grid: the first column drawn as a tick box
// (checked when its value reads "1"), and the current row drawn white on dark blue whether
// or not the grid has the focus.
#include "ui/data/GridParts.h"

namespace search {

class ReportGridDelegate : public ui::GridDelegate {
    Q_OBJECT
public:
    explicit ReportGridDelegate(ui::DBGrid *grid);

    // The colour of the selected row.
    static QColor selectedBackground() { return QColor(10, 36, 106); }

    // The column drawn as a tick box; -1 for none.
    void setTickColumn(int column) { m_tickColumn = column; }
    int tickColumn() const { return m_tickColumn; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_tickColumn = -1;
};

} // namespace search
