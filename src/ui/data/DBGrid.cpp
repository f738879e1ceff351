#include "ui/data/DBGrid.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/FormatFloat.h"
#include "ui/ActionGuard.h"
#include "ui/ControlsLocalizer.h"
#include "ui/data/GridParts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <limits>

namespace ui {

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_header(new BandHeaderView(m_model, this)),
      m_footer(new GridFooter(this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setWordWrap(false);
    setTabKeyNavigation(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    m_header->setStretchLastSection(false);
    m_footer->hide();

    connect(m_model, &DataSetModel::currentRowChanged, this, &DBGrid::syncToDataSet);
    connect(m_model, &DataSetModel::columnsReset, this, &DBGrid::applyColumns);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::invalidateFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DBGrid::invalidateFooter);
    connect(m_header, &QHeaderView::sectionClicked, this, &DBGrid::sectionClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_applyingColumns)
            columnResized(logical, size);
        m_footer->update();
        m_header->viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    m_header->installEventFilter(this);
    installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusChanged);
}

DBGrid::~DBGrid()
{
    // QWidget's destructor, which runs after this one, still takes the focus from the grid and
    // so emits the application's focusChanged: the connection goes now, not with QObject.
    disconnect(qApp, &QApplication::focusChanged, this, &DBGrid::focusChanged);
}

void DBGrid::setDataSource(db::DataSource *source)
{
    disconnect(m_updateData);
    m_model->setDataSource(source);
    if (source)
        m_updateData = connect(source, &db::DataSource::updateData, this, &DBGrid::commitEditor);
}

void DBGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    auto *delegate = qobject_cast<GridDelegate *>(itemDelegateForIndex(currentIndex()));
    if (delegate && !delegate->writes(editor, true)) {
        // The field said why; what asked for the post (a save, a move) stops here.
        editor->setFocus(Qt::OtherFocusReason);
        throw db::Abort();
    }
    if (!delegate)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- columns -----------------------------------------------------------------------------

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
}

void DBGrid::columnChanged(int index)
{
    m_model->columnChanged(index);
}

void DBGrid::setColumnTitle(int index, const QString &title)
{
    if (index < 0 || index >= columnCount())
        return;
    m_model->column(index).title = title;
    m_model->columnChanged(index);
}

int DBGrid::indexOf(const GridColumn &column) const
{
    const QList<GridColumn> &columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        if (&columns[i] == &column)
            return i;
    }
    return -1;
}

void DBGrid::applyColumns()
{
    m_naturalWidths.resize(m_model->columnCount());
    m_applyingColumns = true;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &column = m_model->column(c);
        setColumnHidden(c, !column.visible);
        // No title shown is cut: a column is at least as wide as its title needs. One
        // without a width of its own fits its field and the values fetched so far.
        int width = m_header->isHidden() ? column.width : std::max(column.width, m_header->titleWidth(c));
        if (column.width <= 0)
            width = std::max(width, contentWidth(c));
        m_naturalWidths[c] = width;
    }
    m_applyingColumns = false;
    fillWidth();
    applySortIndicator();
    invalidateFooter();
    updateGeometries();
}

bool DBGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    const QRect cell = index.isValid() ? visualRect(index) : QRect();
    // The cell's own margins, as the style draws its text inside them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const bool cut = !text.isEmpty()
        && (text.contains(QLatin1Char('\n')) || fontMetrics().horizontalAdvance(text) > cell.width() - margins);
    if (cut)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Tab moves between cells (QAbstractItemView's focusNextPrevChild); Ctrl+Tab is
            // the way out. An editor whose text is refused takes the focus back as it loses it.
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    // The titles' widths count only while the titles are shown.
    if (watched == m_header && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        applyColumns();
    return QTableView::eventFilter(watched, event);
}

int DBGrid::contentWidth(int c) const
{
    const QFontMetrics metrics = fontMetrics();
    const int chars = std::max(1, metrics.averageCharWidth());
    const db::Field *f = m_model->fieldOf(c);
    const int estimate = f ? f->displayWidth() * chars : 64;
    // The cell's margins and grid line.
    constexpr int padding = 10;
    constexpr int rowsMeasured = 100;
    int values = 0;
    const int rows = std::min(m_model->rowCount(), rowsMeasured);
    for (int row = 0; row < rows; ++row)
        values = std::max(values, metrics.horizontalAdvance(m_model->index(row, c).data(Qt::DisplayRole).toString()));
    // A long text does not take the whole grid.
    values = std::min(values, 60 * chars);
    return std::max(estimate, values) + padding;
}

int DBGrid::lastVisibleColumn() const
{
    for (int visual = m_header->count() - 1; visual >= 0; --visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            return logical;
    }
    return -1;
}

void DBGrid::fillWidth()
{
    // The grid follows its window: the last column takes the room the others leave, and is
    // never narrower than it would be alone.
    const int last = lastVisibleColumn();
    int others = 0;
    for (int c = 0; c < int(m_naturalWidths.size()); ++c) {
        if (c != last && !isColumnHidden(c))
            others += m_naturalWidths[c];
    }
    m_applyingColumns = true;
    for (int c = 0; c < int(m_naturalWidths.size()); ++c) {
        if (isColumnHidden(c))
            continue;
        int width = m_naturalWidths[c];
        if (c == last)
            width = std::max(width, viewport()->width() - others);
        if (columnWidth(c) != width)
            setColumnWidth(c, width);
    }
    m_applyingColumns = false;
}

void DBGrid::columnResized(int logical, int size)
{
    if (logical < 0 || logical >= m_model->columnCount())
        return;
    // What the user gives a column is its width from now on; the last one fills again.
    m_model->column(logical).width = size;
    if (logical < int(m_naturalWidths.size()))
        m_naturalWidths[logical] = size;
    fillWidth();
}

void DBGrid::setBands(const QStringList &captions)
{
    m_bands = captions;
    m_header->setBands(captions);
    updateGeometries();
}

// ---- behaviour ---------------------------------------------------------------------------

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_model->setReadOnly(readOnly);
    if (readOnly && state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
}

bool DBGrid::rowSelect() const
{
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void DBGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    syncToDataSet();
}

void DBGrid::setRowTextColor(RowColor color)
{
    m_model->setRowTextColor(std::move(color));
    viewport()->update();
}

void DBGrid::setRowBackground(RowColor color)
{
    m_model->setRowBackground(std::move(color));
    viewport()->update();
}

void DBGrid::setShowNoDataText(bool show)
{
    m_showNoData = show;
    viewport()->update();
}

int DBGrid::firstVisibleColumn() const
{
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            return logical;
    }
    return 0;
}

int DBGrid::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DBGrid::setCurrentColumn(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row >= 0)
        setCurrentIndex(m_model->index(row, index));
}

// ---- the current row, both ways ------------------------------------------------------------

void DBGrid::syncToDataSet()
{
    const int row = m_model->currentRow();
    m_syncing = true;
    if (row < 0) {
        if (currentIndex().isValid())
            selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
        const QModelIndex index = m_model->index(row, column);
        if (currentIndex() != index || !selectionModel()->isSelected(index))
            setCurrentIndex(index);
        scrollTo(index);
    }
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The cell left is written first; a text its field refuses keeps the cell, as typed.
    if (!m_syncing && previous.isValid() && current != previous) {
        QWidget *editor = indexWidget(previous);
        auto *delegate = qobject_cast<GridDelegate *>(itemDelegateForIndex(previous));
        if (editor && delegate && !delegate->writes(editor, false)) {
            {
                const QScopedValueRollback back(m_syncing, true);
                setCurrentIndex(previous);
            }
            editor->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The base closes the open editor of the cell left.
    QTableView::currentChanged(current, previous);
    if (!m_syncing && previous.isValid() && current.isValid() && previous.column() != current.column()) {
        Q_EMIT columnExited(previous.column());
        Q_EMIT columnEntered(current.column());
    }
    if (m_syncing || m_model->followingDataSet() || !current.isValid())
        return;
    db::DataSet *ds = m_model->dataSet();
    if (!ds || current.row() == m_model->currentRow())
        return;
    const bool moved = guarded([&] {
        if (ds->active())
            ds->moveBy(current.row() - ds->currentRow());
    });
    if (!moved || m_model->currentRow() != current.row()) {
        // Refused (a pending edit that could not be posted): back to the dataset's record,
        // now and once the mouse or key handling that moved the grid is over.
        syncToDataSet();
        QTimer::singleShot(0, this, &DBGrid::syncToDataSet);
    }
}

QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    db::DataSet *ds = m_model->dataSet();
    if (ds && ds->active()) {
        if ((cursorAction == MoveEnd && (modifiers & Qt::ControlModifier)) || cursorAction == MovePageDown
            || cursorAction == MoveDown) {
            const int row = currentIndex().isValid() ? currentIndex().row() : 0;
            const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0) > 0 ? rowHeight(0) : 1));
            if (cursorAction == MoveEnd) {
                // The dataset's last record: every row is fetched.
                if (!guarded([&] { ds->last(); }))
                    return currentIndex();
                const int last = m_model->currentRow();
                const int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
                return last >= 0 ? m_model->index(last, column) : QModelIndex();
            }
            const int wanted = cursorAction == MoveDown ? row + 1 : row + page;
            while (wanted >= m_model->rowCount() && m_model->canFetchMore(QModelIndex())) {
                const int before = m_model->rowCount();
                m_model->fetchMore(QModelIndex());
                if (m_model->rowCount() == before)
                    break;
            }
            // Past the rows held of a list whose read failed: the failure is said again.
            if (wanted >= m_model->rowCount() && ds->readFailed())
                guarded([&] { ds->fetchMore(1); });
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opens = index.isValid() && trigger != NoEditTriggers && state() != EditingState
        && (trigger == AllEditTriggers || (editTriggers() & trigger)) && m_model->canEdit(index);
    if (opens && trigger != SelectedClicked) {
        // The dataset goes into edit on the cell's row before the editor opens; when it
        // cannot, nothing is typed.
        db::DataSet *ds = m_model->dataSet();
        bool editing = false;
        guarded([&] {
            if (ds->currentRow() != index.row())
                ds->moveBy(index.row() - ds->currentRow());
            editing = ds->currentRow() == index.row() && dataSource()->edit();
        });
        if (!editing) {
            QApplication::beep();
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

void DBGrid::keyboardSearch(const QString &)
{
    // Letters typed on a cell that cannot be edited do not jump to other rows: that would
    // read every row fetched, and the system's grids do not search by typing.
}

// ---- headers -----------------------------------------------------------------------------

void DBGrid::sectionClicked(int logical)
{
    if (logical >= 0 && logical < columnCount())
        Q_EMIT titleClicked(m_model->column(logical));
    // The header flips its own indicator on a click; the grid shows what the form set.
    applySortIndicator();
}

void DBGrid::setColumnSort(int index, ColumnSort sort)
{
    for (int c = 0; c < columnCount(); ++c)
        m_model->column(c).sort = c == index ? sort : ColumnSort::None;
    applySortIndicator();
}

ColumnSort DBGrid::columnSort(int index) const
{
    return index >= 0 && index < columnCount() ? m_model->column(index).sort : ColumnSort::None;
}

ColumnSort DBGrid::nextSort(int index) const
{
    return columnSort(index) == ColumnSort::Ascending ? ColumnSort::Descending : ColumnSort::Ascending;
}

void DBGrid::applySortIndicator()
{
    for (int c = 0; c < columnCount(); ++c) {
        const ColumnSort sort = m_model->column(c).sort;
        if (sort != ColumnSort::None) {
            m_header->setSortIndicatorShown(true);
            m_header->setSortIndicator(c, sort == ColumnSort::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
    m_header->setSortIndicatorShown(false);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
}

// ---- footer ------------------------------------------------------------------------------

void DBGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    invalidateFooter();
    updateGeometries();
}

void DBGrid::invalidateFooter()
{
    if (m_computingFooter)
        return;
    m_footerDirty = true;
    if (!m_footerVisible || m_footerScheduled)
        return;
    m_footerScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_footerScheduled = false;
        if (m_footerDirty && m_footerVisible) {
            computeFooter();
            m_footer->update();
        }
    });
}

QString DBGrid::footerText(int index) const
{
    if (m_footerDirty)
        computeFooter();
    return index >= 0 && index < int(m_footerTexts.size()) ? m_footerTexts[index] : QString();
}

void DBGrid::computeFooter() const
{
    m_computingFooter = true;
    m_footerTexts.clear();
    db::DataSet *ds = m_model->dataSet();
    const bool active = ds && ds->active();
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &column = m_model->column(c);
        QString text;
        if (column.footerKind != FooterKind::None && active) {
            guarded([&] {
                const int rows = ds->recordCount();
                const db::Field *f = m_model->fieldOf(c);
                double total = 0;
                double low = std::numeric_limits<double>::max();
                double high = std::numeric_limits<double>::lowest();
                int values = 0;
                if (column.footerKind != FooterKind::Count && f) {
                    for (int row = 0; row < rows; ++row) {
                        const QVariant v = ds->cellValue(row, f->index());
                        if (!v.isValid())
                            continue;
                        const double d = v.toDouble();
                        total += d;
                        low = std::min(low, d);
                        high = std::max(high, d);
                        ++values;
                    }
                }
                double result = 0;
                switch (column.footerKind) {
                case FooterKind::Count: result = rows; break;
                case FooterKind::Sum: result = total; break;
                case FooterKind::Min: result = values ? low : 0; break;
                case FooterKind::Max: result = values ? high : 0; break;
                case FooterKind::Average: result = values ? total / values : 0; break;
                case FooterKind::None: break;
                }
                if ((column.footerKind == FooterKind::Min || column.footerKind == FooterKind::Max
                     || column.footerKind == FooterKind::Average)
                    && values == 0)
                    return;
                text = db::formatFloat(column.footerFormat, result);
            });
        }
        m_footerTexts << text;
    }
    m_footerDirty = false;
    m_computingFooter = false;
}

int DBGrid::footerHeight() const
{
    return m_footerVisible ? m_footer->sizeHint().height() : 0;
}

void DBGrid::placeFooter()
{
    if (!m_footerVisible)
        return;
    // The footer lies over the bottom of the rows' area, above the horizontal scroll bar;
    // the vertical scroll range leaves room for it.
    const QRect area = viewport()->geometry();
    const int height = footerHeight();
    m_footer->setGeometry(area.left(), area.bottom() - height + 1, area.width(), height);
    m_footer->raise();
}

void DBGrid::updateGeometries()
{
    // The view's own range is shorter than the one with the footer: a position beyond it
    // is clipped there first and put back below.
    const int before = verticalScrollBar()->value();
    QTableView::updateGeometries();
    if (m_footerVisible) {
        const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
        const int usable = std::max(rowHeight, viewport()->height() - footerHeight());
        const int rows = m_model->rowCount();
        QScrollBar *bar = verticalScrollBar();
        if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
            const int fitting = std::max(1, usable / rowHeight);
            bar->setRange(0, std::max(0, rows - fitting));
            bar->setPageStep(fitting);
        } else {
            bar->setRange(0, std::max(0, rows * rowHeight - usable));
            bar->setPageStep(usable);
        }
        if (before > bar->value())
            bar->setValue(std::min(before, bar->maximum()));
        keepLastRowAboveFooter();
    }
    placeFooter();
    if (!m_applyingColumns)
        fillWidth();
    // The current record stays in sight when the rows' area changes height, as the grid
    // always shows it.
    const int height = viewport()->height();
    if (height != m_rowsAreaHeight) {
        m_rowsAreaHeight = height;
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    }
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    keepLastRowAboveFooter();
}

void DBGrid::keepLastRowAboveFooter()
{
    // At the end of its range the view puts the last row at the bottom of the rows' area,
    // under the footer; the rows stop where the footer begins instead.
    if (!m_footerVisible || verticalScrollMode() != QAbstractItemView::ScrollPerItem)
        return;
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() <= 0 || bar->value() != bar->maximum() || bar->value() >= m_model->rowCount())
        return;
    const int wanted = verticalHeader()->sectionPosition(bar->value());
    if (verticalHeader()->offset() != wanted) {
        verticalHeader()->setOffset(wanted);
        viewport()->update();
    }
}

void DBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!m_footerVisible || !index.isValid())
        return;
    // Pixels of the row under the footer.
    const int hidden = visualRect(index).bottom() + 1 - (viewport()->height() - footerHeight());
    if (hidden <= 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
        bar->setValue(bar->value() + (hidden + rowHeight - 1) / rowHeight);
    } else {
        bar->setValue(bar->value() + hidden);
    }
}

void DBGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!m_showNoData || m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                     controlText(ControlTexts::GridNoDataInfoText));
}

// ---- entering and leaving ------------------------------------------------------------------

void DBGrid::focusChanged(QWidget *old, QWidget *now)
{
    const bool nowInside = now && (now == this || isAncestorOf(now));
    if (nowInside && !m_focusInside) {
        m_focusInside = true;
        fireEvent(onEnter, this);
        return;
    }
    // Another window (a message box, a menu) or no focus at all is not leaving the grid.
    if (!nowInside && m_focusInside && now && now->window() == window()) {
        m_focusInside = false;
        leaving();
    }
}

void DBGrid::leaving()
{
    // A new row nobody typed in goes away when the grid is left.
    db::DataSet *ds = m_model->dataSet();
    if (ds && ds->state() == db::DataSetState::Insert && !ds->modified())
        guarded([&] { ds->cancel(); });
    fireEvent(onExit, this);
}

} // namespace ui
