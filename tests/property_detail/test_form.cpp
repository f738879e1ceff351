// The record form as it shows a property: the caption of the registration, the focus each
// tab gives, and the memo of the other destination of dead animals.
#include "DetailFixture.h"

#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBRadioGroup.h"

#include <QLabel>
#include <QRadioButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

struct CaptionCase {
    const char *configuracao;  // applied to vorna.config_vorna before the list opens
    int pecuarista;
    double propriedade;
    const char *rotulo;
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << "property " << c.propriedade << " \"" << c.rotulo << '"';
}

class RegistrationCaption : public DetailTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(RegistrationCaption, FollowsTheCountryAndTheRancher)
{
    const CaptionCase &c = GetParam();
    if (*c.configuracao)
        testDb->exec(std::string("UPDATE vorna.config_vorna SET ") + c.configuracao);
    ScriptedDialogs dialogs;
    escolhePecuarista(c.pecuarista);
    naFicha(c.propriedade, [&] {
        EXPECT_EQ(form->Label2->text(), QString::fromUtf8(c.rotulo));
        form->reject();
    });
}

// Rancher 27 is a person with a CNPJ (property 14); rancher 9 a person without (property 31).
INSTANTIATE_TEST_SUITE_P(
    Captions, RegistrationCaption,
    ::testing::Values(CaptionCase{"", 27, 14, "Inscrição Estadual"}, CaptionCase{"", 9, 31, "Inscrição Produtor"},
                      CaptionCase{"codigo_pais_empresa = 595, nomenclatura_insc_produtor = 'RUC'", 27, 14, "RUC"},
                      CaptionCase{"codigo_pais_empresa = 595", 27, 14, "Inscrição Estadual"},
                      CaptionCase{"nomenclatura_insc_produtor = 'RUC'", 9, 31, "Inscrição Produtor"}));

class FormTest : public DetailTest {};

TEST_F(FormTest, EachTabFocusesItsFirstControl)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(9);
    naFicha(31, [&] {
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
        const std::vector<std::pair<QWidget *, QWidget *>> tabs{
            {form->TabSheet3, form->DBEdit11}, {form->TabSheet2, form->DBGrid1}, {form->TabSheet1, form->DBEdit2}};
        for (const auto &[tab, focus] : tabs) {
            form->PageControl1->setCurrentWidget(tab);
            EXPECT_EQ(QApplication::focusWidget(), focus) << tab->objectName().toStdString();
        }
        form->PageControl2->setCurrentWidget(form->TabSheet8);
        form->PageControl1->setCurrentWidget(form->TabSheet4);
        EXPECT_EQ(form->PageControl2->currentWidget(), form->TabSheet5);
        EXPECT_TRUE(form->TabSheet5->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " " + QApplication::focusWidget()->metaObject()->className() : "none");
        form->reject();
    });
}

TEST_F(FormTest, OtherDestinationMemoFollowsTheChoice)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(9);
    naFicha(31, [&] {  // its dead animals go to "Outros"
        form->PageControl1->setCurrentWidget(form->TabSheet4);
        form->PageControl2->setCurrentWidget(form->TabSheet11);
        EXPECT_TRUE(form->DBMemo6->isVisible());
        form->DBRadioGroup20->button(0)->click();
        EXPECT_EQ(field("DESTINO_ANIMAL_MORTO"), QStringLiteral("C"));
        EXPECT_FALSE(form->DBMemo6->isVisible());
        form->DBRadioGroup20->button(2)->click();
        EXPECT_TRUE(form->DBMemo6->isVisible());
        form->DBRadioGroup20->button(1)->click();
        form->reject();
    });
    naFicha(31, [&] {  // the change was left unsaved: "Outros" again
        EXPECT_FALSE(form->DBMemo6->isHidden());
        form->reject();
    });
}

} // namespace

TEST_F(FormTest, LettersInANumberFieldAreRefusedNamingTheFieldAsTheFormShowsIt)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(9);
    naFicha(31, [&] {
        const std::pair<ui::DBEdit *, const char *> cases[] = {
            {form->DBEdit4, "Alíquota DESCONTO"},
            {form->DBEdit13, "Área Propriedade (Hectare)"},
        };
        for (const auto &[edit, caption] : cases) {
            SCOPED_TRACE(caption);
            errors.clear();
            digita(edit, QStringLiteral("abc"));
            sai(edit);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(
                QStringLiteral("'abc' não é um valor numérico válido para o campo '%1'.").arg(QString::fromUtf8(caption))))
                << errors.first().toStdString();
            EXPECT_TRUE(edit->hasFocus()) << "the clerk stays to mend it";
            digita(edit, QStringLiteral("1"));
            sai(edit);
        }
        form->reject();
    });
}
