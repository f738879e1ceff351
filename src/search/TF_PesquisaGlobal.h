#pragma once
// The search dialog for screens that write their own statement. The dialog does not build
// SQL: the caller writes it into Query, with a parameter :WordSearch where the searched
// column is compared with LIKE (typically that column upper-cased), sets ResultField and
// WordSearch, and calls Open. The text of the value box reaches the statement only through
// that parameter.
//
//     F_PesquisaGlobal->Query->setSql(QStringLiteral(
//         "SELECT codigo, descricao FROM vorna_fin.cidade WHERE UPPER(descricao) LIKE :WordSearch"));
//     F_PesquisaGlobal->ResultField = 1;
//     F_PesquisaGlobal->WordSearch = true;
//     const QVariant codigo = F_PesquisaGlobal->Open();
//     const QVariant descricao = F_PesquisaGlobal->GetResults(2);
//
// The search puts the value box, upper-cased and trimmed (t), into :WordSearch as "%t%"
// (Conteúdo), "t%" (Iniciado por) or "%t" (Finalizado por). Showing the dialog empties the
// value box, so the first list holds every row. A title click re-orders through
// OrdenaPorColuna, alternating ascending and descending.
//
// Keys: in the search panel Enter searches and moves to the grid; in the grid Enter accepts,
// Esc cancels and F3 searches (when WordSearch is on).
#include <QDialog>
#include <QVariant>
#include <QVector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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
class PopupMenuKeys;
}

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    db::Query *Query;
    db::DataSource *DataSource1;
    ui::ToolBarPanel *Panel_ToolBar;
    ui::ToolBarButton *B_OK;
    ui::ToolBarButton *B_Cancela;
    QFrame *Panel1;
    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Word_Search;
    QPushButton *B_Pesquisa;
    ui::DBGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Pesquisar2;

    // 1-based position of the field Open returns.
    int ResultField = 1;
    // The search panel is shown.
    bool WordSearch = false;

    // Shows the dialog modally. On OK: field ResultField of the current row (Null on an empty
    // grid), and every field of that row kept for GetResults. On cancel: Null, and GetResults
    // keeps what it held. Query is closed afterwards.
    QVariant Open();
    // Field index (1-based) of the row last accepted. Throws std::out_of_range outside
    // 1 .. the number of fields of that row.
    QVariant GetResults(int index) const;

    void B_OKClick();
    void B_CancelaClick();
    void B_PesquisaClick();
    void DBGrid1TitleClick(ui::GridColumn &column);

protected:
    void showEvent(QShowEvent *event) override;
    void FormShow();

private:
    void setSearchParam();

    QVector<QVariant> Results;
    search::PopupMenuKeys *m_menuKeys;
};
