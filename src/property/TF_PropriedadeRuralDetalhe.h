#pragma once
// "Detalhes das Propriedades Rurais": the modal record form of one rural property. Its
// editing controls are bound to the list's DS_MainTable, so the row edited here is the
// list's current row; further tabs keep the property's distances, documents, block history
// and monitoring requests.
#include "forms/TF_DetailGrid5.h"

class QLabel;
class QTabWidget;
class TF_PropriedadeRural;
class TF_PropriedadeRuralDetalheDocumentos;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBEdit;
} // namespace ui

class TF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // `list` owns this form and outlives it.
    explicit TF_PropriedadeRuralDetalhe(TF_PropriedadeRural &list, QWidget *parent = nullptr);
    ~TF_PropriedadeRuralDetalhe() override;

    // Reached by the list's validation before a property row is saved.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    ui::DBEdit *DBEdit1 = nullptr;  // Inscrição Produtor
    ui::DBEdit *DBEdit3 = nullptr;  // Endereço
    // Captioned by the list with the rancher type's description.
    QLabel *Label1 = nullptr;

    // The property's documents, edited in place by the document form.
    db::Query *Q_Documentos = nullptr;
    db::DataSource *dtsDocumentos = nullptr;
    db::UpdateSql *updDocumentos = nullptr;

private:
    TF_PropriedadeRural &m_list;
};
