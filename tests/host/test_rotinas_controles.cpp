// HabilitaControles and AlinhaBotoes over real widgets.
#include "library/Rotinas.h"
#include "ui/NumEdit.h"
#include "ui/data/DBCheckBox.h"
#include "ui/data/DBDateEdit.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

template <typename T>
T *make(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A form with one control of each kind, some of them nested in panels and group boxes.
struct Form {
    QWidget root;
    Form()
    {
        make<QLineEdit>(&root, "Edit1");
        make<QPlainTextEdit>(&root, "Memo1");
        make<QPushButton>(&root, "B_Incluir");
        make<QToolButton>(&root, "SB_Pesquisa");
        make<QCheckBox>(&root, "CB_Ativo");
        make<QDateEdit>(&root, "DE_Data");
        auto *combo = make<QComboBox>(&root, "LC_Cidade");
        combo->setEditable(true);
        make<QTableView>(&root, "cxGrid1");
        make<QLabel>(&root, "Label1");
        auto *radioGroup = make<QGroupBox>(&root, "RG_Tipo");
        make<QRadioButton>(radioGroup, "RB_Fisica");
        make<QRadioButton>(&root, "RB_Sozinho");
        make<TNumEdit>(&root, "NE_Codigo");
        make<ui::DBEdit>(&root, "DBEdit1");
        make<ui::DBDateEdit>(&root, "DBDateEdit1");
        auto *dbRadioGroup = make<ui::DBRadioGroup>(&root, "DBRadioGroup1");
        dbRadioGroup->setItems({QStringLiteral("Criação"), QStringLiteral("Confinamento")});
        make<ui::DBMemo>(&root, "DBMemo1");
        make<ui::DBLookupComboBox>(&root, "DBLookupComboBox1");
        make<ui::DBCheckBox>(&root, "DBCheckBox1");
        auto *panel = make<QWidget>(&root, "Panel1");
        auto *box = make<QGroupBox>(panel, "GB_Endereco");
        make<QLineEdit>(box, "Edit2");
        make<QPushButton>(box, "B_Cep");
        make<QLabel>(box, "Label2");
    }
    QWidget *child(const char *name) { return root.findChild<QWidget *>(QString::fromLatin1(name)); }
};

TEST(HabilitaControles, EachKindOfControl)
{
    // Expected state of each control after HabilitaControles(form, false).
    const struct {
        const char *name;
        bool ownEnabled;                 // its own enabled flag
        std::optional<bool> readOnly;    // line edits only
    } expected[] = {
        {"Edit1", true, true},
        {"Edit2", true, true}, // nested two levels down
        {"Memo1", false, {}},
        {"B_Incluir", false, {}},
        {"SB_Pesquisa", false, {}},
        {"CB_Ativo", false, {}},
        {"DE_Data", false, {}},
        {"LC_Cidade", false, {}},
        {"cxGrid1", false, {}},
        {"RG_Tipo", false, {}},
        {"RB_Fisica", true, {}},   // follows its group
        {"RB_Sozinho", true, {}},  // a radio button on its own is left alone
        {"NE_Codigo", false, {}},  // the numeric edit is an edit of another kind
        {"DBEdit1", true, true},
        {"DBDateEdit1", false, {}},
        {"DBRadioGroup1", false, {}},
        {"DBMemo1", false, {}},
        {"DBLookupComboBox1", false, {}},
        {"DBCheckBox1", false, {}},
        {"B_Cep", false, {}},
        {"Label1", true, {}},      // other kinds are left alone
        {"Label2", true, {}},
        {"Panel1", true, {}},
        {"GB_Endereco", true, {}}, // a group box without radio buttons is a plain container
    };

    Form form;
    for (const bool habilitado : {false, true}) {
        SCOPED_TRACE(habilitado ? "enabled" : "disabled");
        host::HabilitaControles(&form.root, habilitado);
        for (const auto &control : expected) {
            SCOPED_TRACE(control.name);
            QWidget *widget = form.child(control.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), habilitado ? true : control.ownEnabled);
            if (control.readOnly) {
                EXPECT_EQ(static_cast<QLineEdit *>(widget)->isReadOnly(), habilitado ? false : *control.readOnly);
            }
        }
        // A radio group's buttons follow the group.
        EXPECT_EQ(form.child("RB_Fisica")->isEnabled(), habilitado);
        for (QRadioButton *item : form.child("DBRadioGroup1")->findChildren<QRadioButton *>())
            EXPECT_EQ(item->isEnabled(), habilitado);
        // The combo box's own editor is part of the combo box, not a control of the form.
        EXPECT_FALSE(static_cast<QComboBox *>(form.child("LC_Cidade"))->lineEdit()->isReadOnly());
        // The date edit's inner line is its own business too.
        EXPECT_FALSE(form.child("DE_Data")->findChild<QLineEdit *>()->isReadOnly());
    }
}

TEST(HabilitaControles, LineEditsKeepTheirEnabledState)
{
    Form form;
    form.child("Edit1")->setEnabled(false);
    host::HabilitaControles(&form.root, true);
    EXPECT_FALSE(form.child("Edit1")->isEnabled());
    EXPECT_FALSE(static_cast<QLineEdit *>(form.child("Edit1"))->isReadOnly());
}

struct Button {
    std::optional<int> tag;
    int x;
    int width;
    bool hidden;
    int expectedX;
};

TEST(AlinhaBotoes, LaysButtonsOutByTag)
{
    const struct {
        const char *what;
        std::vector<Button> buttons;
    } scenarios[] = {
        {"reversed", {{2, 0, 65, false, 130}, {1, 65, 65, false, 65}, {0, 130, 65, false, 0}}},
        {"widths add up", {{1, 0, 40, false, 65}, {0, 300, 65, false, 0}, {2, 10, 90, false, 105}}},
        {"hidden keeps its place and takes no room",
         {{0, 200, 65, false, 0}, {1, 0, 65, true, 0}, {2, 400, 65, false, 65}}},
        {"a taken tag keeps its place", {{0, 500, 65, false, 0}, {0, 300, 65, false, 300}, {1, 100, 65, false, 65}}},
        {"tags outside the range keep their place",
         {{4, 700, 65, false, 700}, {-1, 800, 65, false, 800}, {{}, 900, 65, false, 900}, {1, 50, 65, false, 0}}},
        {"a gap stops nothing", {{2, 0, 65, false, 0}, {3, 500, 65, false, 65}, {{}, 900, 65, false, 900},
                                 {{}, 950, 65, false, 950}}},
    };
    for (const auto &scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        QWidget bar;
        bar.resize(1200, 30);
        std::vector<QWidget *> widgets;
        for (const Button &spec : scenario.buttons) {
            auto *button = new QToolButton(&bar);
            button->setGeometry(spec.x, 2, spec.width, 26);
            if (spec.tag)
                button->setProperty("Tag", *spec.tag);
            if (spec.hidden)
                button->hide();
            widgets.push_back(button);
        }
        host::AlinhaBotoes(&bar);
        for (size_t i = 0; i < widgets.size(); ++i) {
            EXPECT_EQ(widgets[i]->x(), scenario.buttons[i].expectedX) << "button " << i;
            EXPECT_EQ(widgets[i]->y(), 2) << "button " << i;
        }
    }
}

TEST(AlinhaBotoes, BarWithABoxLayout)
{
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    const struct {
        const char *name;
        std::optional<int> tag;
        bool hidden;
    } buttons[] = {{"B_Sair", 2, false}, {"B_Ajuda", {}, false}, {"B_Grava", 0, false}, {"B_Oculto", 1, true}};
    for (const auto &spec : buttons) {
        auto *button = make<QToolButton>(&bar, spec.name);
        if (spec.tag)
            button->setProperty("Tag", *spec.tag);
        button->setHidden(spec.hidden);
        layout->addWidget(button);
    }
    host::AlinhaBotoes(&bar);
    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        order << layout->itemAt(i)->widget()->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("B_Grava"), QStringLiteral("B_Sair"), QStringLiteral("B_Ajuda"),
                                  QStringLiteral("B_Oculto")}));
}

} // namespace
