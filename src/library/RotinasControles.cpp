// Routines over a screen's controls.
#include "library/Rotinas.h"

#include "ui/NumEdit.h"
#include "ui/data/DBDateEdit.h"
#include "ui/data/DBRadioGroup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>
#include <vector>

namespace host {

namespace {

std::vector<QWidget *> childWidgets(QWidget *parent)
{
    std::vector<QWidget *> widgets;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            widgets.push_back(static_cast<QWidget *>(child));
    }
    return widgets;
}

// A plain or data-aware edit: a line edit that is neither a numeric edit nor a date edit
// (those are edits of other kinds).
bool isPlainEdit(QWidget *widget)
{
    return qobject_cast<QLineEdit *>(widget) && !qobject_cast<TNumEdit *>(widget)
        && !qobject_cast<ui::DBDateEdit *>(widget);
}

// A radio group: the data-aware one, or a group box whose own buttons are radio buttons.
bool isRadioGroup(QWidget *widget)
{
    if (qobject_cast<ui::DBRadioGroup *>(widget))
        return true;
    if (!qobject_cast<QGroupBox *>(widget))
        return false;
    for (QWidget *child : childWidgets(widget)) {
        if (qobject_cast<QRadioButton *>(child))
            return true;
    }
    return false;
}

// Controls whose inner widgets (a combo box's editor, a spin box's line, a view's viewport,
// the buttons of a data-aware radio group) are part of the control itself and never screen
// controls of their own.
bool isCompositeControl(QWidget *widget)
{
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)
        || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
        || qobject_cast<QAbstractButton *>(widget) || qobject_cast<ui::DBRadioGroup *>(widget);
}

// Controls that follow the flag through their enabled state: every other edit (memos,
// numeric, spin and date edits), push and tool buttons, check boxes, radio groups, combo
// boxes and grids. A radio button on its own is left alone; in a radio group it follows its
// group.
bool followsThroughEnabled(QWidget *widget)
{
    if (qobject_cast<QRadioButton *>(widget))
        return false;
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QTextEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
        || qobject_cast<QAbstractItemView *>(widget) || isRadioGroup(widget);
}

} // namespace

void HabilitaControles(QWidget *container, bool habilitado)
{
    if (!container)
        return;
    for (QWidget *child : childWidgets(container)) {
        if (!isCompositeControl(child) && !childWidgets(child).empty())
            HabilitaControles(child, habilitado);
        if (isPlainEdit(child))
            static_cast<QLineEdit *>(child)->setReadOnly(!habilitado);
        else if (followsThroughEnabled(child))
            child->setEnabled(habilitado);
    }
}

void AlinhaBotoes(QWidget *barra)
{
    if (!barra)
        return;
    const std::vector<QWidget *> controles = childWidgets(barra);
    const int total = static_cast<int>(controles.size());
    std::vector<QWidget *> emOrdem;
    for (int tag = 0; tag < total; ++tag) {
        for (QWidget *controle : controles) {
            bool ok = false;
            if (controle->property("Tag").toInt(&ok) != tag || !ok)
                continue;
            if (controle->isVisibleTo(barra))
                emOrdem.push_back(controle);
            break;
        }
    }

    // A bar laid out by a box layout (the tool bars of the base forms) takes the buttons
    // at its start, in tag order; the others follow as they were.
    if (auto *layout = qobject_cast<QBoxLayout *>(barra->layout())) {
        int posicaoNoLayout = 0;
        for (QWidget *controle : emOrdem) {
            if (layout->indexOf(controle) < 0)
                continue;
            layout->removeWidget(controle);
            layout->insertWidget(posicaoNoLayout++, controle);
        }
        return;
    }
    int posicao = 0;
    for (QWidget *controle : emOrdem) {
        controle->move(posicao, controle->y());
        posicao += controle->width();
    }
}

} // namespace host
