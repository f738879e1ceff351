#include "property/PropertyDistancesTab.h"

#include "forms/TF_DetailGrid5.h"

PropertyDistancesTab::PropertyDistancesTab(TF_DetailGrid5 &recordForm, QWidget *parent)
    : QWidget(parent), m_recordForm(recordForm)
{
}

PropertyDistancesTab::~PropertyDistancesTab() = default;

void PropertyDistancesTab::abreDistancias() {}

void PropertyDistancesTab::postaDistanciaEmEdicao() {}

bool PropertyDistancesTab::semDistancias() { return true; }
