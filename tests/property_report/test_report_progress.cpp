// A long property report: the progress dialog while it is printed or laid out for the
// preview, and a cancel that leaves no file, no window and the form ready for the next report.
#include "PdfText.h"
#include "ProgressDriver.h"
#include "ReportFixture.h"

#include "property/TF_RPropriedadeRural.h"
#include "report/PageViewer.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "report/TF_Preview.h"
#include "ui/NumEdit.h"
#include "ui/Progress.h"
#include "ui/ToolBarStyle.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

using reporttest::ReportTest;
using vorna::test::ProgressDriver;

class ReportProgressTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        // Six hundred more properties for BEATRIZ: the general report runs over many pages.
        m_testDb->exec("INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, "
                       "inscricao_produtor, aliquota_funrural) SELECT 991000 + n, 990002, 'LOTE ' || lpad(n::text, 3, "
                       "'0'), 'ISENTO', 1 FROM generate_series(1, 600) n");
        form = std::make_unique<TF_RPropriedadeRural>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        ReportTest::TearDown();
    }

    std::unique_ptr<TF_RPropriedadeRural> form;
    reporttest::DialogSpy spy;
};

TEST_F(ReportProgressTest, CancelledPrintLeavesNoFileAndTheFormPrintsAgain)
{
    m_dialogs.pdf = outputFile(QStringLiteral("impresso.pdf"));
    {
        ProgressDriver user(3);
        m_dialogs.answerPrinter(true);
        form->B_Imprime->click();
        EXPECT_TRUE(user.cancelled());
        EXPECT_EQ(user.title(), QStringLiteral("Imprimindo o relatório"));
        EXPECT_EQ(user.seen().value(0), QStringLiteral("Página 1"));
    }
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_FALSE(QFileInfo::exists(m_dialogs.pdf));
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(spy.shown.isEmpty()) << "nothing said after the cancel";
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(form->botaoClicado());
    EXPECT_EQ(ui::progressObserver(), nullptr);

    // The next print runs to its end.
    m_dialogs.answerPrinter(true);
    form->B_Imprime->click();
    const QString text = reporttest::pdfText(m_dialogs.pdf);
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("FAZENDA SANTA LUZIA"), QStringLiteral("LOTE 001"),
                                                QStringLiteral("LOTE 600"), QStringLiteral("ESTÂNCIA TRÊS IRMÃOS")}),
              QString());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportProgressTest, CancelledPreviewOpensNoWindowAndCancelledPagingStaysOnItsPage)
{
    // Stopped at the first page: no preview at all, and nothing said.
    {
        ProgressDriver user(1);
        form->B_Visualiza->click();
        EXPECT_TRUE(user.cancelled());
        EXPECT_EQ(user.title(), QStringLiteral("Preparando o relatório"));
    }
    EXPECT_TRUE(spy.shown.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(form->botaoClicado());

    // In the preview, going to the last page lays out every page: stopped, the preview stays
    // on its page and goes on later from where it stopped.
    int afterCancel = 0, lastPage = 0, pagesLaidOut = 0;
    bool completeAfterCancel = true, complete = false;
    QStringList seen;
    spy.reactions[QStringLiteral("F_Preview")] = [&](QDialog &dialog) {
        auto &preview = static_cast<TF_Preview &>(dialog);
        {
            ProgressDriver user(4);
            preview.SpeedButton6->click();
            seen = user.seen();
        }
        afterCancel = preview.ppViewer1->currentPage();
        completeAfterCancel = preview.ppViewer1->document()->isComplete();
        pagesLaidOut = preview.ppViewer1->availablePages();
        preview.SpeedButton6->click();
        lastPage = preview.ppViewer1->currentPage();
        complete = preview.ppViewer1->document()->isComplete();
    };
    form->B_Visualiza->click();
    ASSERT_EQ(spy.shown, QStringList{QStringLiteral("F_Preview")});
    EXPECT_EQ(seen.value(0), QStringLiteral("Página 2"));
    EXPECT_EQ(afterCancel, 1);
    EXPECT_FALSE(completeAfterCancel);
    EXPECT_GT(pagesLaidOut, 1);
    EXPECT_TRUE(complete);
    EXPECT_GT(lastPage, pagesLaidOut);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
