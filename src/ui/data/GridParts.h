#pragma once
// The pieces a DBGrid is made of: its header (one or two rows), its footer row and the
// cell editor's delegate.
#include <QHeaderView>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

namespace ui {

class DataSetModel;
class DBGrid;

// The horizontal header. With band captions it has two rows: the bands above, each over
// its columns (GridColumn::band), and the column titles below; a column without a band
// has its title over both rows. Clicks on a band do nothing.
class BandHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit BandHeaderView(DataSetModel *model, QWidget *parent = nullptr);

    void setBands(const QStringList &captions);
    bool hasBands() const { return !m_bands.isEmpty(); }
    // Height of the band row; 0 without bands.
    int bandHeight() const;
    // The band of a column; -1 when none (or no bands).
    int bandOf(int logical) const;
    // Where a band is drawn (viewport coordinates); empty when none of its columns shows.
    QRect bandRect(int band) const;

    QSize sizeHint() const override;
    // The width a column's title needs (margins and sort indicator included).
    int titleWidth(int logical) const { return sectionSizeFromContents(logical).width(); }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    DataSetModel *m_model;
    QStringList m_bands;
};

// The footer row under the rows: one cell per visible column, with its summary.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DBGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DBGrid *m_grid;
};

// Cells: a line edit with the field's mask as editor, which stays open while its field
// refuses its text; the row colours of the model, kept for the selected cell while the grid
// does not have the focus. A plain one-line text that
// fits its cell is laid out once and drawn where the style draws it; the style lays out
// every text three times, most of the cost of painting a screenful of rows.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Writes the editor's text into its field; false when the field refuses it (and has said
    // why). A text refused before is not offered again unless `again`: its message was shown.
    bool writes(QWidget *editor, bool again);
    // The editor holds a text its field refused.
    static bool holdsRefusedText(const QWidget *editor);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // Tab, Enter and the focus leaving close the editor once its text is written, not
    // before; Ctrl+Tab is left to the grid.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DBGrid *m_grid;
    QPointer<QWidget> m_refusedEditor;
    QString m_refusedText;
};

} // namespace ui
