#include "ui/EnterKey.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace ui {

namespace {

// QWidget::focusNextPrevChild is protected; a pointer to it taken through a derived
// class may still be called on any widget.
struct FocusChainAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

} // namespace

bool isEnterKey(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QTableView *plainGridOf(QWidget *widget, const QWidget *form)
{
    for (QWidget *w = widget; w && w != form; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QTableView *>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void moveToNextColumn(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    if (columns == 0 || model->rowCount(root) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : -1;
    // Where the row has cells to type in, Enter goes from one of them to the next; the
    // columns shown only (a name looked up, a total) are passed over.
    bool editableRow = false;
    if (grid->editTriggers() != QAbstractItemView::NoEditTriggers)
        for (int c = 0; c < columns && !editableRow; ++c)
            editableRow = !grid->isColumnHidden(c) && (model->index(row, c, root).flags() & Qt::ItemIsEditable);
    for (int step = 1; step <= columns; ++step) {
        const int next = (column + step + columns) % columns;
        const QModelIndex index = model->index(row, next, root);
        if (!grid->isColumnHidden(next) && (!editableRow || (index.flags() & Qt::ItemIsEditable))) {
            grid->setCurrentIndex(index);
            return;
        }
    }
}

void focusNextControl(QWidget *form)
{
    const auto next = &FocusChainAccess::focusNextPrevChild;
    (form->*next)(true);
}

bool handleEnterKey(QWidget *form, QWidget *target, bool memoKeepsEnter)
{
    if (QTableView *grid = plainGridOf(target, form)) {
        moveToNextColumn(grid);
        // From a cell's editor the move wrote the cell and closed the editor, giving the grid
        // the focus: the key goes no further, or the grid would take it as a second Enter.
        return target != grid;
    }
    if (memoKeepsEnter && (qobject_cast<QPlainTextEdit *>(target) || qobject_cast<QTextEdit *>(target)))
        return false;
    focusNextControl(form);
    return true;
}

} // namespace ui
