#include "forms/TF_Consult_Form5.h"

#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"

#include <QPrinter>

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent)
    : TF_Single_Form5(parent)
    , ToolButton1(ToolBar1->addDivider(QStringLiteral("ToolButton1")))
    , B_Localiza(ToolBar1->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"), ui::Glyph::Find))
    , b_detalhe(ToolBar1->addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                    QStringLiteral("Exibir detalhes do item selecionado"), ui::Glyph::Details))
    , b_imprime(ToolBar1->addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir os dados da consulta"), ui::Glyph::Print))
    , b_grafico(ToolBar1->addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                    QStringLiteral("Exibir o gráfico da consulta"), ui::Glyph::Chart))
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    b_grafico->setVisible(false);

    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, &TF_Consult_Form5::B_LocalizaClick);
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

QPrinter &TF_Consult_Form5::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

bool TF_Consult_Form5::PrintDialog1Execute()
{
    return ui::Dialogs::current().printerDialog(printer());
}

void TF_Consult_Form5::CliqueTitulo(const QString &fieldName, const QStringList &statement,
                                    const std::function<void(const QStringList &)> &reopen)
{
    ui::WaitCursor wait;
    reopen(ui::orderedBy(statement, fieldName));
}
