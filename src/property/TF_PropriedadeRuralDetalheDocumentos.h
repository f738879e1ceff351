#pragma once
// "Documentos Propriedade Rural": the modal record form of one document of a property,
// bound to the record form's document list; the PDF is stored in the database.
#include "forms/TF_DetailGrid5.h"

namespace db {
class DataSource;
} // namespace db

class TF_PropriedadeRuralDetalheDocumentos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // The controls edit the rows of `dtsDocumentos` (the record form's document list).
    explicit TF_PropriedadeRuralDetalheDocumentos(db::DataSource &dtsDocumentos, QWidget *parent = nullptr);
    ~TF_PropriedadeRuralDetalheDocumentos() override;

private:
    db::DataSource &m_documentos;
};
