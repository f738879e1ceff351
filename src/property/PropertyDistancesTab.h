#pragma once
// The record form's "D&istância" tab: the property's distances to the plant's companies in
// an editable grid. A posted distance row is written to the database at once; the first
// distance of a new property saves the property first, through the record form's Grava.
#include <QWidget>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QToolButton;
class TF_DetailGrid5;

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBGrid;
class ToolBarButton;
} // namespace ui

class PropertyDistancesTab : public QWidget {
    Q_OBJECT
public:
    // `recordForm` is the property record form: its MainTable is the property row and its
    // Grava saves that row. It outlives this tab.
    explicit PropertyDistancesTab(TF_DetailGrid5 &recordForm, QWidget *parent = nullptr);
    ~PropertyDistancesTab() override;

    db::Query *Q_Propriedade_Rural_Distancia = nullptr;
    db::DataSource *DS_Propriedade_Rural_Distancia = nullptr;
    db::UpdateSql *Upd_PropriedadeRuralDistancia = nullptr;
    ui::DBGrid *DBGrid2 = nullptr;
    QToolButton *SpeedButton5 = nullptr;  // add
    QToolButton *SpeedButton7 = nullptr;  // delete
    QMenu *PopupMenu3 = nullptr;
    QAction *Adiciona = nullptr;  // Insert
    QAction *Exclui = nullptr;    // Ctrl+Del

    // Closes and opens the distances of the record form's current property.
    void abreDistancias();
    // Posts the distance row while it is being edited (the record form does it before it
    // saves or closes); a row nothing was typed in is let go instead.
    void postaDistanciaEmEdicao();
    // Reopens the distances and tells whether the property has none.
    bool semDistancias();
    // Counts the distance changes written to the database: whoever shows a figure derived
    // from them (the list's distance of each property) compares it before and after.
    quint64 gravacoes() const { return m_gravacoes; }

    void Q_Propriedade_Rural_DistanciaBeforeOpen(db::DataSet &dataSet);
    void Q_Propriedade_Rural_DistanciaAfterInsert(db::DataSet &dataSet);
    void Q_Propriedade_Rural_DistanciaBeforePost(db::DataSet &dataSet);
    void Q_Propriedade_Rural_DistanciaAfterPost(db::DataSet &dataSet);
    void Q_Propriedade_Rural_DistanciaAfterDelete(db::DataSet &dataSet);
    void Q_Propriedade_Rural_DistanciaAfterScroll(db::DataSet &dataSet);
    void DBGrid2Enter(QObject *sender);
    // `column`: the grid column just left.
    void DBGrid2ColExit(int column);
    // Returns whether the key was used.
    bool DBGrid2KeyDown(QKeyEvent *event);
    void SpeedButton5Click();
    void SpeedButton7Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    db::Query *propriedade() const;
    // The two columns the user never types in.
    void protegeColunasCalculadas(bool somenteLeitura);
    // DISTANCIA_TOTAL := asphalt + dirt road of the row being edited.
    void atualizaTotal();
    // Writes the pending distance change; on failure the change is undone in the grid (a
    // posted row comes back in edit with what was typed) and the failure continues.
    void aplicaDistancias(bool exclusao);
    QString campoDaColuna(int column) const;

    TF_DetailGrid5 &m_recordForm;
    quint64 m_gravacoes = 0;
};
