#pragma once
// A grid over the dataset behind a data source (TDBGrid, and the table and banded views
// of the DevExpress grid): a QTableView over a DataSetModel.
//
//     DBGrid1 = new ui::DBGrid(this);
//     DBGrid1->setObjectName("DBGrid1");
//     DBGrid1->setDataSource(DS_MainTable);
//     DBGrid1->setColumns({{.fieldName = "ID_PROPRIEDADE_RURAL", .title = "Código", .width = 69,
//                           .titleAlignment = Qt::AlignCenter}, ...});
//     DBGrid1->setReadOnly(true);
//     connect(DBGrid1, &ui::DBGrid::titleClicked, this,
//             [this](ui::GridColumn &column) { ui::guarded([&] { CliqueTitulo(column); }); });
//     DBGrid1->setRowTextColor([](const db::RecordView &row) {
//         return row.value("Situacao_Bloqueio").toString() == "B" ? QColor(Qt::red) : QColor();
//     });
//
// The grid's current row is the dataset's current record, both ways: moving in the grid
// moves the dataset (which posts or cancels a pending edit first; a refusal is reported
// and the grid goes back to the dataset's record), and a dataset that moves takes the
// grid along. Rows are fetched as the grid scrolls; Ctrl+End goes to the dataset's last
// record (which fetches every row).
//
// Editing (unless readOnly): typing, F2 or a double click on an editable cell puts the
// dataset into edit on that row and opens an editor with the field's edit mask; leaving
// the cell writes the field. Columns and fields marked read only are never edited. When
// the focus leaves the grid, a new row nobody typed in is cancelled.
//
// A text its field refuses (letters in a number) is said once and stays in its cell as
// typed, with the focus: moving to another cell or leaving the grid does not take it away,
// and a post the dataset asks for meanwhile stops after saying it again. Esc gives the cell
// its value back.
//
// Enter is not used by the grid: it goes on to the form, which moves to the next column.
// Tab moves from cell to cell; Ctrl+Tab (Ctrl+Shift+Tab) leaves the grid for the next
// (previous) control.
//
// Widths: a column is as wide as its GridColumn::width, and never narrower than its title;
// one without a width fits its field's display width and the values fetched. The last
// column widens to the grid's right edge, so that the grid follows its window. A column the
// user resizes keeps that width (GridColumn::width).
//
// A cell whose text does not fit (or runs over more than one line) shows the whole text in a
// tooltip under the mouse; the cells that fit show none.
//
// Headers: a title click emits titleClicked() with the column (the grid never sorts by
// itself; the form re-orders the query and may show the order with setColumnSort()).
// With bands, the header has two rows: each band's caption over its columns.
//
// Footer: setFooterVisible(true) shows one summary cell per column under the rows, for the
// columns with a footerKind (Count, Sum, Min, Max, Average over every row, formatted with
// footerFormat: "Total:,0"). A summary reads every row of the dataset, so it is meant for
// the short lists that have one.
#include "ui/data/DataSetModel.h"
#include "ui/data/FieldLink.h"

#include <QStringList>
#include <QTableView>

namespace ui {

class BandHeaderView;
class GridFooter;

class DBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool rowSelect READ rowSelect WRITE setRowSelect)
    Q_PROPERTY(bool footerVisible READ footerVisible WRITE setFooterVisible)
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    db::DataSource *dataSource() const { return m_model->dataSource(); }
    void setDataSource(db::DataSource *source);
    DataSetModel *dataModel() const { return m_model; }
    // The dataset behind the source; nullptr when none.
    db::DataSet *dataSet() const { return m_model->dataSet(); }

    // Empty: every visible field of the dataset.
    void setColumns(const QList<GridColumn> &columns);
    int columnCount() const { return m_model->columnCount(); }
    GridColumn &column(int index) { return m_model->column(index); }
    const GridColumn &column(int index) const { return m_model->column(index); }
    // After changing column(index) in place: shows the change.
    void columnChanged(int index);
    void setColumnTitle(int index, const QString &title);
    // The column of a field (by name, without regard to case); -1 when none.
    int columnOfField(const QString &fieldName) const { return m_model->columnOfField(fieldName); }
    // The index of a column given by reference (as titleClicked() passes it).
    int indexOf(const GridColumn &column) const;

    // Band captions; GridColumn::band indexes them. Empty: a one-row header.
    void setBands(const QStringList &captions);
    const QStringList &bands() const { return m_bands; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The whole row is shown selected (the DevExpress views), rather than one cell.
    bool rowSelect() const;
    void setRowSelect(bool rowSelect);

    // Colour of the text / background of a row (an invalid colour: the grid's own).
    void setRowTextColor(RowColor color);
    void setRowBackground(RowColor color);

    // The sort shown in the header: one column, or none.
    void setColumnSort(int index, ColumnSort sort);
    ColumnSort columnSort(int index) const;
    // The next order for a column: ascending unless it is ascending now.
    ColumnSort nextSort(int index) const;

    bool footerVisible() const { return m_footerVisible; }
    void setFooterVisible(bool visible);
    // The footer text of a column (computed now when out of date).
    QString footerText(int index) const;

    // "<No data to display>" (translated by the controls' file) over an empty grid.
    void setShowNoDataText(bool show);

    // The focused column (logical index); -1 when none.
    int currentColumn() const;
    void setCurrentColumn(int index);

    NotifyEvent onEnter;
    NotifyEvent onExit;

Q_SIGNALS:
    // A column title was clicked (the system's OnTitleClick).
    void titleClicked(ui::GridColumn &column);
    // The focused column changed: the one left (after its editor was written), then the
    // one entered (OnColExit / OnColEnter).
    void columnExited(int index);
    void columnEntered(int index);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A cell too narrow for its text shows the whole text as a tooltip.
    bool viewportEvent(QEvent *event) override;

public:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString &search) override;

private:
    friend class GridFooter;

    void syncToDataSet();
    void applyColumns();
    // Width of a column without a width of its own: its field's display width, or the
    // widest of the values fetched so far.
    int contentWidth(int column) const;
    int lastVisibleColumn() const;
    // The columns at their widths, the last one widened to the grid's right edge.
    void fillWidth();
    void columnResized(int logical, int size);
    void applySortIndicator();
    void sectionClicked(int logical);
    void invalidateFooter();
    void computeFooter() const;
    void placeFooter();
    int footerHeight() const;
    void keepLastRowAboveFooter();
    void focusChanged(QWidget *old, QWidget *now);
    void leaving();
    int firstVisibleColumn() const;
    // The text typed in the open cell goes into its field, and the cell closes: the dataset
    // asks its controls for what they hold before it posts or leaves the record.
    void commitEditor();

    DataSetModel *m_model;
    BandHeaderView *m_header;
    GridFooter *m_footer;
    QStringList m_bands;
    bool m_readOnly = false;
    bool m_syncing = false;
    bool m_footerVisible = false;
    bool m_showNoData = false;
    bool m_focusInside = false;
    bool m_applyingColumns = false;
    mutable bool m_footerDirty = true;
    mutable bool m_computingFooter = false;
    bool m_footerScheduled = false;
    QMetaObject::Connection m_updateData;
    int m_rowsAreaHeight = -1;
    mutable QStringList m_footerTexts;
    // The width of each column before the last one is widened to fill the grid.
    QList<int> m_naturalWidths;
};

} // namespace ui
