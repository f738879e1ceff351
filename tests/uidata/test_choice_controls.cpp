// Data-aware check boxes, radio groups, closed combo boxes and lookup combo boxes: the
// stored values they show and the values a user's choice stores.
#include "UiDataSupport.h"

#include "ui/data/DBCheckBox.h"
#include "ui/data/DBComboBox.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBRadioGroup.h"

#include <QRadioButton>

using db::DataSetState;
using db::FieldType;
using uidata::Table;
using uidata::Window;

namespace {

struct UiDataChoice : ::testing::Test {
    Window window;
    Table t{{"HABILITADO_UE", FieldType::String, 1},
            {"TIPO_ESTABELECIMENTO", FieldType::String, 1},
            {"CLASSIFICACAO", FieldType::String, 30},
            {"TIPO", FieldType::Float},
            {"ATIVO", FieldType::Boolean}};

    void SetUp() override
    {
        t.addRow({QStringLiteral("1"), QStringLiteral("O"), QStringLiteral("Médio"), 2.0, true});
        t.table.first();
    }
};

TEST_F(UiDataChoice, CheckBoxShowsAndStoresItsValues)
{
    auto *box = window.add(new ui::DBCheckBox(QStringLiteral("Habilitada para União Européia"), &window.form));
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    box->setDataSource(&t.source);
    box->setDataField(QStringLiteral("HABILITADO_UE"));
    window.show();

    struct Shown {
        QVariant stored;
        Qt::CheckState state;
    };
    const Shown shown[] = {
        {QStringLiteral("1"), Qt::Checked},
        {QStringLiteral("0"), Qt::Unchecked},
        {QVariant(), Qt::PartiallyChecked},
        {QStringLiteral("X"), Qt::PartiallyChecked},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.stored.toString().toStdString());
        t.table.edit();
        t.field("HABILITADO_UE")->setValue(s.stored);
        EXPECT_EQ(box->checkState(), s.state);
    }
    t.table.cancel();

    Window::clickBox(box);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_EQ(t.field("HABILITADO_UE")->asString(), QStringLiteral("0"));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(t.field("HABILITADO_UE")->asString(), QStringLiteral("1"));
    EXPECT_EQ(box->checkState(), Qt::Checked);

    // A grey box becomes checked; a read-only field refuses the click.
    t.field("HABILITADO_UE")->clear();
    Window::clickBox(box);
    EXPECT_EQ(t.field("HABILITADO_UE")->asString(), QStringLiteral("1"));
    t.field("HABILITADO_UE")->setReadOnly(true);
    Window::clickBox(box);
    EXPECT_EQ(t.field("HABILITADO_UE")->asString(), QStringLiteral("1"));
    EXPECT_EQ(box->checkState(), Qt::Checked);
}

TEST_F(UiDataChoice, CheckBoxOnABooleanField)
{
    auto *box = window.add(new ui::DBCheckBox(&window.form));
    box->setDataSource(&t.source);
    box->setDataField(QStringLiteral("ATIVO"));
    window.show();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    Window::clickBox(box);
    EXPECT_EQ(t.field("ATIVO")->value(), QVariant(false));
}

TEST_F(UiDataChoice, RadioGroupShowsAndStoresLetters)
{
    auto *group = window.add(new ui::DBRadioGroup(QStringLiteral("Tipo Estabelecimento"), &window.form));
    group->setItems({QStringLiteral("Criação"), QStringLiteral("Confinamento")}, {QStringLiteral("C"), QStringLiteral("O")});
    group->setColumns(2);
    group->setDataSource(&t.source);
    group->setDataField(QStringLiteral("TIPO_ESTABELECIMENTO"));
    QList<int> clicks;
    QObject::connect(group, &ui::DBRadioGroup::itemClicked, [&](int index) { clicks << index; });
    window.show();

    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(group->value(), QStringLiteral("O"));

    Window::clickBox(group->button(0));
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_EQ(t.field("TIPO_ESTABELECIMENTO")->asString(), QStringLiteral("C"));
    EXPECT_EQ(clicks, QList<int>{0});

    // A value no item stores, and null, choose nothing.
    t.field("TIPO_ESTABELECIMENTO")->setAsString(QStringLiteral("Z"));
    EXPECT_EQ(group->itemIndex(), -1);
    t.field("TIPO_ESTABELECIMENTO")->setAsString(QStringLiteral("O"));
    EXPECT_EQ(group->itemIndex(), 1);
    t.field("TIPO_ESTABELECIMENTO")->clear();
    EXPECT_EQ(group->itemIndex(), -1);

    // A dataset that cannot change undoes the choice.
    t.table.cancel();
    t.source.setAutoEdit(false);
    Window::clickBox(group->button(0));
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(t.field("TIPO_ESTABELECIMENTO")->asString(), QStringLiteral("O"));
}

// The arrow keys choose, from the chosen item or from one that only has the focus.
TEST_F(UiDataChoice, ArrowKeysChooseTheNextOrThePreviousItem)
{
    auto *group = window.add(new ui::DBRadioGroup(QStringLiteral("Tipos de Roçada"), &window.form));
    group->setItems({QStringLiteral("Manual"), QStringLiteral("Mecânica"), QStringLiteral("Herbicida")},
                    {QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("H")});
    group->setColumns(3);
    group->setDataSource(&t.source);
    group->setDataField(QStringLiteral("CLASSIFICACAO"));
    window.show();
    EXPECT_EQ(group->itemIndex(), -1);

    struct Step {
        int focused;  // the item the key is pressed on
        Qt::Key key;
        const char *stored;
    };
    const Step steps[] = {
        {0, Qt::Key_Right, "E"},  // from an item that is not chosen
        {1, Qt::Key_Down, "H"},
        {2, Qt::Key_Down, "H"},   // the last item stays
        {2, Qt::Key_Left, "E"},
        {1, Qt::Key_Up, "M"},
        {0, Qt::Key_Up, "M"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.stored);
        group->button(s.focused)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(group->button(s.focused), s.key);
        EXPECT_EQ(t.field("CLASSIFICACAO")->asString(), QString::fromLatin1(s.stored));
        EXPECT_EQ(group->value(), QString::fromLatin1(s.stored));
        EXPECT_TRUE(group->button(group->itemIndex())->hasFocus());
    }
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
}

TEST_F(UiDataChoice, UnboundRadioGroupGivesTheChosenValue)
{
    ui::DBRadioGroup group(QStringLiteral("Prioridade da Consulta"));
    group.setItems({QStringLiteral("Normal"), QStringLiteral("Urgente")}, {QStringLiteral("0"), QStringLiteral("1")});
    group.setItemIndex(0);
    EXPECT_EQ(group.value(), QStringLiteral("0"));
    group.button(1)->click();
    EXPECT_EQ(group.value(), QStringLiteral("1"));
}

TEST_F(UiDataChoice, ClosedComboBoxStoresTheChosenText)
{
    auto *combo = window.add(new ui::DBComboBox(&window.form));
    combo->addItems({QStringLiteral("Pequeno"), QStringLiteral("Médio"), QStringLiteral("Grande")});
    combo->setDataSource(&t.source);
    combo->setDataField(QStringLiteral("CLASSIFICACAO"));
    window.show();
    EXPECT_EQ(combo->currentIndex(), 1);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_EQ(t.field("CLASSIFICACAO")->asString(), QStringLiteral("Grande"));

    t.field("CLASSIFICACAO")->setAsString(QStringLiteral("Outro"));
    EXPECT_EQ(combo->currentIndex(), -1);
}

struct UiDataLookup : UiDataChoice {
    Table list{{"CODIGO", FieldType::Integer}, {"DESCRICAO", FieldType::String, 40}};
    ui::DBLookupComboBox *combo = nullptr;

    void SetUp() override
    {
        UiDataChoice::SetUp();
        list.addRow({1, QStringLiteral("1-Matrícula")});
        list.addRow({2, QStringLiteral("2-CAR")});
        list.addRow({3, QStringLiteral("3-CCIR")});
        list.table.first();
        combo = window.add(new ui::DBLookupComboBox(&window.form));
        combo->setListSource(&list.source);
        combo->setKeyField(QStringLiteral("CODIGO"));
        combo->setListField(QStringLiteral("DESCRICAO"));
        combo->setDataSource(&t.source);
        combo->setDataField(QStringLiteral("TIPO"));
        window.show();
    }
};

TEST_F(UiDataLookup, ShowsTheListTextOfTheKeyAndStoresTheKey)
{
    EXPECT_EQ(combo->currentText(), QStringLiteral("2-CAR"));
    EXPECT_DOUBLE_EQ(combo->keyValue().toDouble(), 2);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(t.field("TIPO")->asFloat(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("3-CCIR"));
    EXPECT_EQ(list.table.recNo(), 1) << "the list dataset is read without moving";

    t.field("TIPO")->setAsFloat(9);
    EXPECT_EQ(combo->currentIndex(), -1);
    t.field("TIPO")->clear();
    EXPECT_EQ(combo->currentText(), QString());
}

TEST_F(UiDataLookup, FollowsTheListDataset)
{
    list.table.close();
    EXPECT_EQ(combo->count(), 0);
    list.table.open(); // a MemTable opens empty
    list.addRow({2, QStringLiteral("2-Outro texto")});
    EXPECT_EQ(combo->currentText(), QStringLiteral("2-Outro texto"));
}

TEST_F(UiDataLookup, UnboundComboKeepsItsOwnKey)
{
    ui::DBLookupComboBox plain;
    plain.setListSource(&list.source);
    plain.setKeyField(QStringLiteral("CODIGO"));
    plain.setListField(QStringLiteral("DESCRICAO"));
    plain.setKeyValue(3);
    EXPECT_EQ(plain.currentText(), QStringLiteral("3-CCIR"));
    EXPECT_EQ(plain.keyValue(), QVariant(3));
}

} // namespace
