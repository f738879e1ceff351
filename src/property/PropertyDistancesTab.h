#pragma once
// The record form's "D&istância" tab: the property's distances to the plant's companies in
// an editable grid. A posted distance row is written to the database at once; the first
// distance of a new property saves the property first, through the record form's Grava.
#include <QWidget>

class QMenu;
class TF_DetailGrid5;

namespace db {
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

    // Closes and opens the distances of the record form's current property.
    void abreDistancias();
    // Posts the distance row while it is being edited (the record form does it before it
    // saves or closes).
    void postaDistanciaEmEdicao();
    // Reopens the distances and tells whether the property has none.
    bool semDistancias();

private:
    TF_DetailGrid5 &m_recordForm;
};
