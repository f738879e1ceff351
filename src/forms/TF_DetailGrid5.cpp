#include "forms/TF_DetailGrid5.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "ui/ActionGuard.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/data/DBGrid.h"

#include <QAction>

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent)
    : forms::RecordFormBase(parent, true)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    B_Novo->setToolTip(QStringLiteral("Gravar e inserir um registro"));
    B_Grava->setToolTip(QStringLiteral("Gravar e fechar a tela"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    retranslateUi();
}

QString TF_DetailGrid5::IDS_0()
{
    return tr("Deseja excluir registro?");
}

QString TF_DetailGrid5::IDS_1()
{
    return tr("Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid5::retranslateUi()
{
    // "&Grava" and "&Modifica" are the same in every language.
    B_Novo->setText(tr("&Novo"));
    Novo1->setText(tr("&Novo"));
    B_Sair->setText(tr("&Sair"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Exclui1->setText(tr("&Exclui"));
}

void TF_DetailGrid5::ConsultaRegistro(db::Query &MTable)
{
    consultaRegistro(MTable, true);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, ui::MsgButton Retorno)
{
    if (Pergunta)
        Retorno = ui::Dialogs::current().messageDlg(IDS_0(), ui::MsgType::Confirmation,
                                                    ui::MsgButton::Yes | ui::MsgButton::No);
    if (Retorno != ui::MsgButton::Yes)
        return;
    excluiRegistroAtual(MTable);
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

// Re-ordering -------------------------------------------------------------------------

void TF_DetailGrid5::CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    auto *query = qobject_cast<db::Query *>(grid.dataSet());
    if (!query)
        throw db::DatabaseError(QStringLiteral("A grade '%1' não está ligada a uma consulta.").arg(grid.objectName()));
    const int indice = grid.indexOf(column);
    query->setSql(ui::orderedBy(query->sql().lines(), column.fieldName));
    query->open();
    // The title shows the order the list now has.
    grid.setColumnSort(indice, ui::ColumnSort::Ascending);
}

void TF_DetailGrid5::ligaCliqueTitulo(ui::DBGrid *grid)
{
    connect(grid, &ui::DBGrid::titleClicked, this,
            [this, grid](ui::GridColumn &column) { ui::guarded([&] { CliqueTitulo(*grid, column); }); });
}
