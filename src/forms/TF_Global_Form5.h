#pragma once
// The root of the system's simple screens (dialogs, consultations, report parameter
// screens): a white tool bar across the top and the client area below it. Layout only.

#include <QDialog>

class QFrame;

namespace ui {
class BevelLine;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    // Where a screen puts its own controls (it sets the layout).
    QWidget *clientArea() const { return m_clientArea; }

    ui::ToolBarPanel *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ui::BevelLine *Bevel_Panel;
    ui::ToolBarRow *ToolBar1;
    ui::ToolBarSeparator *Panel_Separator_1;

protected:
    // Single border: the form keeps the size it has when first shown. Derived forms with
    // a sizeable border turn this off.
    void setFixedBorder(bool fixed) { m_fixedBorder = fixed; }

    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_clientArea;
    bool m_fixedBorder = true;
    bool m_shown = false;
};
