#include "property/TF_PropriedadeRuralDetalhe.h"

#include "property/TF_PropriedadeRural.h"

TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(TF_PropriedadeRural &list, QWidget *parent)
    : TF_DetailGrid5(parent), m_list(list)
{
}

TF_PropriedadeRuralDetalhe::~TF_PropriedadeRuralDetalhe() = default;
