// The property report form: choosing the ranchers (names, unknown codes, the search on F3),
// the range check before a report, and what "&Visualiza" and "&Imprime" do with the report.
#include "PdfText.h"
#include "ReportFixture.h"

#include "property/TF_RPropriedadeRural.h"
#include "report/Report.h"
#include "search/SearchDialogs.h"
#include "ui/NumEdit.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBRadioGroup.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

using reporttest::ReportTest;

const QString kNaoEncontrado = QStringLiteral("Pecuarista não encontrado.");
const QString kIntervalo = QStringLiteral("O código do pecuarista inicial não pode ser maior que o final.");

class ReportFormTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        form = std::make_unique<TF_RPropriedadeRural>();
    }
    void TearDown() override
    {
        form.reset();
        ReportTest::TearDown();
    }

    // Types a code into the edit and leaves it, as the user does.
    void leave(TNumEdit *edit, double code)
    {
        edit->setValue(code);
        ui::guarded([&] {
            if (edit == form->edtPecuaristaInicial)
                form->edtPecInicial();
            else
                form->edtPecuaristaFinalExit();
        });
    }

    std::unique_ptr<TF_RPropriedadeRural> form;
    reporttest::DialogSpy spy;
};

TEST_F(ReportFormTest, StartsWithEveryRancherAndTheGeneralReport)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relação de Propriedades Rurais"));
    EXPECT_EQ(form->edtPecuaristaInicial->value(), 0);
    EXPECT_EQ(form->edtPecuaristaFinal->value(), 0);
    EXPECT_EQ(form->edtPecuaristaInicial->decimals(), 0);
    EXPECT_EQ(form->lbpecuaristaInicial->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(form->lbpecuaristafinal->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(form->rgImprimir->itemIndex(), 0);
    EXPECT_EQ(form->rgImprimir->items(),
              (QStringList{QStringLiteral("Dados Gerais"), QStringLiteral("Dados Gerais e Complementares"),
                           QStringLiteral("Todas as Informações")}));
    EXPECT_EQ(form->b_PecuaristaInicial->toolTip(), QStringLiteral("Pesquisa Pecuaristas"));
    EXPECT_EQ(form->ppReport1->title, QStringLiteral("Propriedades Rurais - Dados Gerais"));
    const QByteArray keep = qgetenv("VORNA_TEST_PICTURES");
    if (!keep.isEmpty()) {
        form->show();
        form->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/form.png"));
    }
}

TEST_F(ReportFormTest, LeavingACodeShowsTheRancherOrRefusesAnUnknownOne)
{
    struct Case {
        double code;
        QString label;      // the label afterwards
        bool refused;
    };
    const std::vector<Case> cases{
        {9002, QStringLiteral("BEATRIZ MOURA LIMA"), false},
        // A rancher without a rancher row is still an entity: its name shows.
        {9004, QStringLiteral("DIRCEU SEM CADASTRO"), false},
        {0, QStringLiteral("< Todos >"), false},
        {9001, QStringLiteral("ANTÔNIO CARLOS PRADO"), false},
        // Refused: the label keeps the name it had.
        {8999, QStringLiteral("ANTÔNIO CARLOS PRADO"), true},
    };
    for (TNumEdit *edit : {form->edtPecuaristaInicial, form->edtPecuaristaFinal}) {
        QLabel *label = edit == form->edtPecuaristaInicial ? form->lbpecuaristaInicial : form->lbpecuaristafinal;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << edit->objectName().toStdString() << " " << c.code);
            if (c.refused)
                m_dialogs.answerMessage(ui::MsgButton::OK, kNaoEncontrado);
            leave(edit, c.code);
            EXPECT_EQ(label->text(), c.label);
            EXPECT_EQ(m_dialogs.pending(), 0u);
        }
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(m_dialogs.calls().empty());
    EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
    EXPECT_EQ(m_dialogs.calls().back().caption, QStringLiteral("Registro não encontrado."));
}

TEST_F(ReportFormTest, RefusedCodeTakesTheFocusBackAndEndsTheClick)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edtPecuaristaInicial->setFocus();
    form->edtPecuaristaInicial->setValue(8999);
    // Leaving the edit for the button: the exit refuses the code, and the report is not made.
    m_dialogs.answerMessage(ui::MsgButton::OK, kNaoEncontrado);
    form->B_Visualiza->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_TRUE(form->edtPecuaristaInicial->hasFocus());
    EXPECT_FALSE(form->q_PropriedadeRural->active());
    EXPECT_TRUE(spy.shown.isEmpty()) << spy.shown.join(QLatin1Char(',')).toStdString();
}

TEST_F(ReportFormTest, FinalCodeBelowTheInitialIsRefused)
{
    struct Case {
        double inicial, final;
        bool refused;
    };
    // The codes compare as they stand: a final 0 under an initial code is refused.
    const std::vector<Case> cases{{9003, 9001, true}, {10, 0, true}, {0, 10, false}, {9001, 9001, false},
                                  {0, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inicial << " a " << c.final);
        form->edtPecuaristaInicial->setValue(c.inicial);
        form->edtPecuaristaFinal->setValue(c.final);
        form->q_PropriedadeRural->close();
        if (c.refused)
            m_dialogs.answerMessage(ui::MsgButton::OK, kIntervalo);
        const bool ran = ui::guarded([&] { form->PreparaRelatorio(); });
        EXPECT_EQ(ran, !c.refused);
        EXPECT_EQ(form->q_PropriedadeRural->active(), !c.refused);
        EXPECT_EQ(m_dialogs.pending(), 0u);
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(m_dialogs.calls().empty());
    EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
    EXPECT_EQ(m_dialogs.calls().back().caption, QStringLiteral("Intervalo inválido."));
}

TEST_F(ReportFormTest, ChoiceOfReportAndTheQueryOfTheRange)
{
    form->edtPecuaristaInicial->setValue(9002);
    form->edtPecuaristaFinal->setValue(9003);
    const report::Report *expected[] = {form->ppReport1.get(), form->ppReport2.get(), form->ppReport3.get()};
    for (int i = 0; i < 3; ++i) {
        form->rgImprimir->setItemIndex(i);
        report::Report *chosen = nullptr;
        ASSERT_TRUE(ui::guarded([&] { chosen = &form->PreparaRelatorio(); }));
        EXPECT_EQ(chosen, expected[i]);
        EXPECT_EQ(chosen->dataSet(), form->q_PropriedadeRural);
    }
    EXPECT_EQ(form->q_PropriedadeRural->recordCount(), 2);
}

TEST_F(ReportFormTest, F3SearchesTheRancherAndFillsTheEdit)
{
    search::createSearchDialogs();
    spy.reactions[QString::fromLatin1(F_PesquisaGlobal5->metaObject()->className())] = [](QDialog &) {
        ASSERT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("Entidade"), 9003));
        F_PesquisaGlobal5->B_OKClick();
    };
    spy.reactions[F_PesquisaGlobal5->objectName()] = spy.reactions[QString::fromLatin1(
        F_PesquisaGlobal5->metaObject()->className())];
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edtPecuaristaFinal->setFocus();
    QTest::keyClick(form->edtPecuaristaFinal, Qt::Key_F3);
    EXPECT_EQ(spy.shown.size(), 1);
    EXPECT_EQ(form->edtPecuaristaFinal->value(), 9003);
    EXPECT_EQ(form->lbpecuaristafinal->text(), QStringLiteral("CARLOS EDUARDO NUNES"));
    form->hide();
    search::freeSearchDialogs();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportFormTest, VisualizaPreviewsAndImprimePrintsTheChosenReport)
{
    form->edtPecuaristaInicial->setValue(9001);
    form->edtPecuaristaFinal->setValue(9003);
    form->rgImprimir->setItemIndex(1);

    spy.reactions[QStringLiteral("F_Preview")] = [](QDialog &preview) {
        QApplication::processEvents();
        const QByteArray keep = qgetenv("VORNA_TEST_PICTURES");
        if (!keep.isEmpty())
            preview.grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/preview.png"));
    };
    form->B_Visualiza->click();
    ASSERT_EQ(spy.shown, QStringList{QStringLiteral("F_Preview")}) << "no preview";
    EXPECT_TRUE(form->q_PropriedadeRural->active());
    EXPECT_EQ(form->ppReport2->deviceType, report::DeviceType::Screen);

    // Printed through the printer dialog, here into a PDF file.
    m_dialogs.pdf = outputFile(QStringLiteral("impresso.pdf"));
    m_dialogs.answerPrinter(true);
    form->B_Imprime->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_EQ(form->ppReport2->deviceType, report::DeviceType::Printer);
    const QString text = reporttest::pdfText(m_dialogs.pdf);
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares"),
                                                QStringLiteral("FAZENDA BOA VISTA"), QStringLiteral("SÍTIO RECANTO"),
                                                QStringLiteral("ESTÂNCIA TRÊS IRMÃOS")}),
              QString());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
