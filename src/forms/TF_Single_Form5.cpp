#include "forms/TF_Single_Form5.h"

#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/ToolBarStyle.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a tela"), ui::Glyph::Exit))
    , PopupMenu3(new QMenu(this))
    , Sair1(new QAction(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setFixedBorder(false);
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    // The shortcut works whether or not the menu is open.
    addAction(Sair1);

    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, &TF_Single_Form5::B_SairClick);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // Key preview: the form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::FormShow()
{
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QWidget *target, QKeyEvent *event)
{
    if (!ui::isEnterKey(event))
        return false;
    return ui::handleEnterKey(this, target, true);
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return false;
    // Only the first receiver: a key the control ignores comes back through its parents.
    QWidget *focus = QApplication::focusWidget();
    if (target != (focus ? focus : this))
        return false;
    return FormKeyPress(target, static_cast<QKeyEvent *>(event));
}

void TF_Single_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    ui::guarded([this] { FormShow(); });
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu3->exec(event->globalPos());
}
