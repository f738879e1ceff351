#pragma once
// The simple screen with a close button: Esc (its context menu's shortcut) closes it, and
// Enter moves from field to field (see ui/EnterKey.h), for every key the form sees
// before its focused control.

#include "forms/TF_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace ui {
class ToolBarButton;
}

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    ui::ToolBarButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    void B_SairClick();
    void Sair1Click();

protected:
    // Lets pending window messages (paints) through once the form is built.
    void FormCreate();
    // Runs at every showing, under the action guard. Nothing in the base.
    virtual void FormShow();
    // Enter handling; returns true when the key was consumed.
    bool FormKeyPress(QWidget *target, QKeyEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
