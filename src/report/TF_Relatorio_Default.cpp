#include "report/TF_Relatorio_Default.h"

TF_Relatorio_Default::TF_Relatorio_Default() : TF_Relatorio_Default5(Geracao::Antiga) {}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;
