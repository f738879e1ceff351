// The printed list of the accounting inconsistency form: "&Imprime" through the printer
// dialog (here into a PDF file) prints the heading, every inconsistency the session recorded,
// in the grid's order, with its whole description, and the footer.
#include "PdfText.h"
#include "ReportFixture.h"

#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/ToolBarStyle.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace {

using host::TF_ProcessarContabilizacaoInconsistencia;

class InconsistenciaImpressaoTest : public reporttest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure())
            return;
        // Company 1's pending errors, out of order, one with a description of 300 characters.
        m_testDb->exec(
            "INSERT INTO vorna_fis.contabilizacao_pendente (codigo_empresa, data, chave, especie, documento, "
            "descricao_erro) VALUES "
            "(1, '2026-03-02 10:00', 'NF-2', 'NFE', '000002', 'Conta contábil não informada'), "
            "(1, '2026-03-01 09:00', 'NF-1', 'NFE', '000001', repeat('Centro de custo inexistente. ', 10) || 'FIM')");
        // Recorded for this session, as the server does when the online accounting fails.
        m_database->execSql(QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));
    }
};

TEST_F(InconsistenciaImpressaoTest, ImprimePrintsEveryRowWithItsWholeDescription)
{
    TF_ProcessarContabilizacaoInconsistencia form;
    form.Q_Inconsistencia->close();
    form.Q_Inconsistencia->open();
    ASSERT_EQ(form.Q_Inconsistencia->recordCount(), 2);
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("FRIGORÍFICO BOI PANTANEIRO LTDA"));

    m_dialogs.pdf = outputFile(QStringLiteral("inconsistencias.pdf"));
    m_dialogs.answerPrinter(true);
    form.B_Imprime->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();

    const QString text = reporttest::pdfText(m_dialogs.pdf);
    EXPECT_EQ(reporttest::missingInOrder(
                  text, {QStringLiteral("Relação Inconsistências Contabilização"),
                         QStringLiteral("Empresa: FRIGORÍFICO BOI PANTANEIRO LTDA"),
                         QStringLiteral("Período: ") + form.sPeriodoContabil, QStringLiteral("Empresa Data Chave"),
                         QStringLiteral("Espécie Documento Descrição"), QStringLiteral("1 01/03/2026"),
                         QStringLiteral("NF-1 NFE 000001 Centro de custo"), QStringLiteral("1 02/03/2026"),
                         QStringLiteral("NF-2 NFE 000002 Conta contábil não informada"),
                         QStringLiteral("Vorna - Sistemas Corporativos - RB"), QStringLiteral("Emissão:"),
                         QStringLiteral("Pag.: 1")}),
              QString())
        << text.toStdString();
    // The description is printed whole (the grid shows 250 characters), wrapped over lines.
    QString corrido = text;
    corrido.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_EQ(corrido.count(QStringLiteral("Centro de custo inexistente.")), 10) << text.toStdString();
    EXPECT_TRUE(corrido.contains(QStringLiteral("inexistente. FIM"))) << text.toStdString();
    pictures(m_dialogs.pdf, QStringLiteral("inconsistencias"));
}

TEST_F(InconsistenciaImpressaoTest, CancelledPrinterDialogPrintsNothing)
{
    TF_ProcessarContabilizacaoInconsistencia form;
    form.Q_Inconsistencia->open();
    m_dialogs.pdf = outputFile(QStringLiteral("nada.pdf"));
    m_dialogs.answerPrinter(false);
    form.B_Imprime->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_FALSE(QFile::exists(m_dialogs.pdf));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
