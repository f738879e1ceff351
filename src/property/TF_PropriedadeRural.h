#pragma once
// The register's main window, "Propriedades Rurais": the rancher chosen by code, the
// rancher's properties in a grid, blocking and unblocking, and the record and report forms
// it owns. The record form edits this form's current row through DS_MainTable, so the
// validation before a property row is saved lives here and guards every save.
#include "forms/TF_EntryGrid5.h"

#include <QString>

class QLabel;
class QLineEdit;
class TF_PropriedadeRuralDetalhe;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBGrid;
class DBText;
class ToolBarButton;
} // namespace ui

class TF_PropriedadeRural : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_PropriedadeRural(QWidget *parent = nullptr);
    ~TF_PropriedadeRural() override;

    // Read by the record form as well.
    db::Query *Q_ConfigVorna = nullptr;
    db::Query *Q_HistoricoBloqueioPropriedade = nullptr;
    db::DataSource *DS_HistoricoBloqueioPropriedade = nullptr;
    db::UpdateSql *UPD_BloqueioPropriedade = nullptr;
    // Edit mask of CNPJ_PROPRIEDADE, read at every showing.
    QString MASK_CNPJ;

    // The record form, owned by this form for its whole life.
    TF_PropriedadeRuralDetalhe *F_PropriedadeRuralDetalhe = nullptr;
};
