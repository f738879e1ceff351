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
    for (int step = 1; step <= columns; ++step) {
        const int next = (column + step + columns) % columns;
        if (!grid->isColumnHidden(next)) {
            grid->setCurrentIndex(model->index(row, next, root));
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
        return false;
    }
    if (memoKeepsEnter && (qobject_cast<QPlainTextEdit *>(target) || qobject_cast<QTextEdit *>(target)))
        return false;
    focusNextControl(form);
    return true;
}

} // namespace ui
