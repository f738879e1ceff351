#include "FiltroGlobal2StandIn.h"

#include "db/MemTable.h"

namespace formstest {

FiltroScript &filtroScript()
{
    static FiltroScript script;
    return script;
}

} // namespace formstest

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *owner)
    : QDialog(owner)
{
    Q_Criterio = new db::MemTable(this);
    Q_Criterio->addField(QStringLiteral("conector"), db::FieldType::String, 2);
    Q_Criterio->addField(QStringLiteral("campo"), db::FieldType::String, 30);
    Q_Criterio->addField(QStringLiteral("operador"), db::FieldType::String, 15);
    Q_Criterio->addField(QStringLiteral("valor1"), db::FieldType::String, 40);
    Q_Criterio->addField(QStringLiteral("valor2"), db::FieldType::String, 40);
    formstest::filtroScript().created.append(this);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

void TF_FiltroGlobal2::Filtro(db::Query &mainTable)
{
    if (const auto &filtro = formstest::filtroScript().filtro)
        filtro(*this, mainTable);
}
