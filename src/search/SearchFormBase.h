#pragma once
// What TF_PesquisaGlobal5 and TF_PesquisaGlobal2 share: a modal dialog over a caller's
// SELECT wrapped in an outer select (search/SearchSql.h), a read-only grid over it, the search
// panel (field list, operator list, value box, case radio buttons), the search that puts one
// condition between the marker lines, and the title click that puts one ascending ordering
// after the last one.
//
// The two dialogs differ in their operator lists, where the search button sits, which widget
// owns which popup menu, ROWID columns, and whether a single hit is accepted at once; each
// says so in its own header.
#include "search/PopupMenuKeys.h"
#include "search/SearchSql.h"
#include "search/pgStyle.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBGrid;
class ToolBarButton;
class ToolBarPanel;
struct GridColumn;
} // namespace ui

namespace search {

class SearchFormBase : public QDialog {
    Q_OBJECT
public:
    ~SearchFormBase() override;

    db::Query *Query;
    db::DataSource *DataSource1;
    ui::ToolBarPanel *Panel_ToolBar;
    ui::ToolBarButton *B_OK;
    ui::ToolBarButton *B_Cancela;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::DBGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    // The comparison after the column expression of a search condition (SearchSql.h).
    QString Predicado(const QString &operador, const QString &valor) const;

    void B_OKClick();
    void B_CancelaClick();
    // Replaces the ordering by an ascending one on the clicked column; the condition stays.
    void DBGrid1TitleClick(ui::GridColumn &column);

    // The popup menus and the keys they give.
    PopupMenuKeys *menuKeys() const { return m_menuKeys; }

protected:
    // `operators`: the items of ComboBox2 in their order.
    SearchFormBase(const QStringList &operators, QWidget *parent = nullptr);

    // Closes Query and gives it the wrapped statement: the caller's SQL between the select
    // lines, the two marker lines, and "ORDER BY" the quoted, trimmed order field when given.
    void setStatement(const QString &sql, const QString &orderField = QString());
    // Shows or hides the search panel and enables or disables Pesquisar1.
    void showSearchPanel(bool visible);
    // ComboBox1 gets the field names of Query in order; item defaultField - 1 is selected.
    void fillFieldList(int defaultField);
    // Shows the dialog modally; on OK the value of field resultField - 1 of Query's current
    // row (Null when the grid is empty), otherwise Null. Query is closed afterwards, also on
    // failure.
    QVariant runModal(int resultField);
    // The condition of the value box on the chosen field with the chosen operator, between
    // the marker lines (the hourglass on meanwhile), and Query opened on it (unless
    // openQuery is false, for a form that adds to the condition first).
    void applySearch(bool openQuery = true);
    // After a search: a result of exactly one row is accepted at once (B_OKClick); two or
    // more leave the choice to the user, on the first row. True when the row was accepted.
    bool acceptSingleRow();
    // The layout of the search panel, for a form's own controls.
    QHBoxLayout *panelLayout() const { return m_panelLayout; }

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;

private:
    CaseMode caseMode() const;

    QHBoxLayout *m_panelLayout;
    PopupMenuKeys *m_menuKeys;
    bool m_placed = false;
};

// The item of a popup menu, named as the system names it.
QAction *addMenuItem(QMenu *menu, const char *objectName, const QString &caption, const QKeySequence &shortcut);

} // namespace search
