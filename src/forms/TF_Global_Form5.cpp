#include "forms/TF_Global_Form5.h"

#include "ui/ToolBarStyle.h"
#include "ui/WindowLayout.h"

#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent)
    , Panel_ToolBar(new ui::ToolBarPanel(this))
    , Panel_TopToolBar(Panel_ToolBar->topStrip())
    , Bevel_Panel(Panel_ToolBar->bevel())
    , ToolBar1(Panel_ToolBar->toolBar())
    , Panel_Separator_1(ToolBar1->addSeparator(QStringLiteral("Panel_Separator_1"), 1))
    , m_clientArea(new QWidget(this))
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_clientArea, 1);
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred on the screen, whatever the parent, unless the user placed it before.
    ui::placeWindow(this, ui::WindowPlacement::Centred,
                    m_fixedBorder ? ui::WindowSize::Fixed : ui::WindowSize::Sizeable);
    if (m_fixedBorder)
        setFixedSize(size());
}
