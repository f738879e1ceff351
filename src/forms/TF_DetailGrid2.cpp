#include "forms/TF_DetailGrid2.h"

#include "ui/Dialogs.h"
#include "ui/ToolBarStyle.h"

#include <QAction>

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent)
    : forms::RecordFormBase(parent, false)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setWindowTitle(QStringLiteral("F_DetailGrid2"));
    B_Novo->setToolTip(QStringLiteral("Grava e insere um novo registro"));
    B_Grava->setToolTip(QStringLiteral("Grava e fecha a tela"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    // The question runs before the focused edit's exit handler, not after it.
    m_executaOnExitAoFechar = false;
    resize(535, 245);
    retranslateUi();
}

QString TF_DetailGrid2::IDS_0()
{
    return QStringLiteral("Deseja excluir registro?");
}

QString TF_DetailGrid2::IDS_1()
{
    return QStringLiteral("Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid2::retranslateUi()
{
    // "&Grava" and "&Modifica" are the same in every language.
    B_Novo->setText(tr("&Novo"));
    Novo1->setText(tr("&Novo"));
    B_Sair->setText(tr("&Sair"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Exclui1->setText(tr("&Exclui"));
}

void TF_DetailGrid2::ConsultaRegistro(db::Query &MTable)
{
    consultaRegistro(MTable, false);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query &MTable)
{
    if (ui::Dialogs::current().messageDlg(IDS_0(), ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No)
        != ui::MsgButton::Yes)
        return;
    excluiRegistroAtual(MTable);
}

void TF_DetailGrid2::Grava()
{
    ExecutaOnExit();
    forms::RecordFormBase::Grava();
}

void TF_DetailGrid2::B_GravaClick()
{
    Grava();
    close();
}

void TF_DetailGrid2::B_NovoClick()
{
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}
