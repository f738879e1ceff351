#include "property/TF_PropriedadeRuralDetalheDocumentos.h"

TF_PropriedadeRuralDetalheDocumentos::TF_PropriedadeRuralDetalheDocumentos(db::DataSource &dtsDocumentos,
                                                                           QWidget *parent)
    : TF_DetailGrid5(parent), m_documentos(dtsDocumentos)
{
}

TF_PropriedadeRuralDetalheDocumentos::~TF_PropriedadeRuralDetalheDocumentos() = default;
