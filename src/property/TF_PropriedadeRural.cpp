#include "property/TF_PropriedadeRural.h"

#include "property/TF_PropriedadeRuralDetalhe.h"

TF_PropriedadeRural::TF_PropriedadeRural(QWidget *parent) : TF_EntryGrid5(parent)
{
    F_PropriedadeRuralDetalhe = new TF_PropriedadeRuralDetalhe(*this, this);
}

TF_PropriedadeRural::~TF_PropriedadeRural() = default;
