// The export dialog: its choices, the path, and the export each format runs.
#include "ExportsSupport.h"
#include "XlsxReader.h"

#include "report/Report.h"
#include "report/TF_Print_Form5.h"
#include "report/TF_RelatorioExportar.h"
#include "ui/ToolBarStyle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using exportstest::ExportsDb;
using exportstest::readXlsx;
using vorna::test::ScriptedDialogs;

namespace {

// The exact texts of the dialog's messages, handed to answerMessage together with the button that
// answers them.
const QString kSemCaminho = QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
const QString kConcluida = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");

} // namespace

using ExportDialog = ExportsDb;

TEST_F(ExportDialog, LayoutAndFormatChoice)
{
    TF_RelatorioExportar dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog.B_Localiza->text(), QStringLiteral("Sal&var"));
    EXPECT_EQ(dialog.B_Localiza->toolTip(), QStringLiteral("Salvar"));
    EXPECT_TRUE(dialog.b_detalhe->isHidden());
    EXPECT_TRUE(dialog.b_imprime->isHidden());
    EXPECT_TRUE(dialog.b_grafico->isHidden());
    EXPECT_FALSE(dialog.B_Sair->isHidden());
    ASSERT_TRUE(dialog.findChild<QComboBox *>(QStringLiteral("cxComboFormaExportar")));
    ASSERT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("caminho")));
    ASSERT_TRUE(dialog.findChild<QToolButton *>(QStringLiteral("b_arquivo")));
    // Asserted before the items are read, so itemText never indexes past the list.
    ASSERT_EQ(dialog.cxComboFormaExportar->count(), 2);
    EXPECT_EQ(dialog.cxComboFormaExportar->itemText(0), QStringLiteral("Excel"));
    EXPECT_EQ(dialog.cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));

    // Every showing starts at "Excel".
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    EXPECT_EQ(dialog.size(), QSize(489, 168));
    // A picture of the shown dialog is saved for viewing; nothing checks it.
    dialog.grab().save(QStringLiteral("/tmp/print-exportar.png"));
}

TEST_F(ExportDialog, SaveWithoutAPathAsksForOne)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    TF_RelatorioExportar dialog;
    dialog.Q_Registro = &q;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Focus is put elsewhere first, so the hasFocus check below shows the dialog moved it to the
    // path field.
    dialog.cxComboFormaExportar->setFocus();

    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, kSemCaminho);
    dialog.B_Localiza->click();
    // Exactly one message, the information about the missing path, and no other question.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Information);
    EXPECT_TRUE(dialog.caminho->hasFocus());
}

TEST_F(ExportDialog, ExcelWritesThePathAsTypedAndStaysOpen)
{
    db::Query &q = query(QStringLiteral("SELECT 7::int4 AS \"Número\""));
    const QString path = file(QStringLiteral("lista")); // as typed, no extension added
    TF_RelatorioExportar dialog;
    dialog.Q_Registro = &q;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.caminho->setText(path);

    ScriptedDialogs dialogs;
    // Answering No to viewing the spreadsheet keeps the opener from being asked.
    dialogs.answerMessage(ui::MsgButton::No, kConcluida);
    dialog.B_Localiza->click();

    ASSERT_TRUE(QFileInfo::exists(path));
    // The single row's value is expected in A2, under row 1.
    EXPECT_DOUBLE_EQ(readXlsx(path).cell(QStringLiteral("A2"))->number(), 7);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExportDialog, TheFolderButtonFillsThePath)
{
    TF_RelatorioExportar dialog;
    dialog.caminho->setText(QStringLiteral("/tmp/antes.xlsx"));
    struct Case {
        const char *name;
        int format;
        QString chosen;
        QString expected;
    };
    // Each case sets a format, the answer of the save dialog and the path expected afterwards; an
    // empty answer stands for a cancelled dialog, which leaves the earlier text in place.
    for (const Case &c : {Case{"cancelled", 0, QString(), QStringLiteral("/tmp/antes.xlsx")},
                          Case{"spreadsheet's extension proposed", 0, QStringLiteral("/tmp/lista"),
                               QStringLiteral("/tmp/lista.xlsx")},
                          Case{"an extension of the user's stays", 0, QStringLiteral("/tmp/lista.xls"),
                               QStringLiteral("/tmp/lista.xls")},
                          // The PDF export appends ".pdf" itself.
                          Case{"pdf", 1, QStringLiteral("/tmp/relatorio.pdf"), QStringLiteral("/tmp/relatorio")}}) {
        SCOPED_TRACE(c.name);
        // Index 0 is the spreadsheet format and 1 the PDF one, which decides how the chosen name's
        // extension is handled.
        dialog.cxComboFormaExportar->setCurrentIndex(c.format);
        ScriptedDialogs dialogs;
        dialogs.answerSaveFile(c.chosen);
        dialog.b_arquivo->click();
        EXPECT_EQ(dialog.caminho->text(), c.expected);
    }
}

// PDF ------------------------------------------------------------------------------------

namespace {

const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QStringLiteral("Relatório exportado com sucesso");

// A one-page report with one line of text.
std::unique_ptr<report::Report> smallReport()
{
    auto r = std::make_unique<report::Report>();
    r->detail()->height = 10;
    r->detail()->addLabel({0, 0, 80, 6}, QStringLiteral("Relação de teste"));
    return r;
}

bool isPdf(const QByteArray &data)
{
    // Every PDF file starts with the "%PDF" header.
    return data.startsWith("%PDF");
}

} // namespace

TEST_F(ExportDialog, PdfToAnExistingFileAnsweredNoWritesNothingAndSaysNothing)
{
    const auto relatorio = smallReport();
    const QString path = file(QStringLiteral("relatorio.pdf"));
    // The older content, compared after each answer to see whether the file was replaced.
    write(path, "antigo");
    TF_Print_Form5 form;
    {
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::No, kSobrescrever);
        form.exportar_pdf(*relatorio, path);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Warning);
    }
    EXPECT_EQ(contents(path), QByteArray("antigo"));
    {
        ScriptedDialogs dialogs;
        // Yes to replacing, then OK to the success notice, which is the second call.
        dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever).answerMessage(ui::MsgButton::OK, kSucesso);
        form.exportar_pdf(*relatorio, path);
        EXPECT_EQ(dialogs.calls().at(1).type, ui::MsgType::Information);
    }
    EXPECT_TRUE(isPdf(contents(path)));
    // After the export the report's device type is still the PDF file.
    EXPECT_EQ(relatorio->deviceType, report::DeviceType::PDFFile) << "the report keeps the PDF device";
}

TEST_F(ExportDialog, PdfAppendsItsExtensionToThePath)
{
    const auto relatorio = smallReport();
    TF_RelatorioExportar dialog;
    dialog.ppRelatorio = relatorio.get();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Index 1 selects PDF; the path is typed without an extension.
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    dialog.caminho->setText(file(QStringLiteral("listagem")));

    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
    dialog.B_Localiza->click();
    EXPECT_TRUE(isPdf(contents(file(QStringLiteral("listagem.pdf")))));
    // Only the name with ".pdf" appended is written, never the bare path.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("listagem"))));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ExportDialog, ThePrintFormOpensItModallyWithItsData)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    const auto relatorio = smallReport();
    TF_Print_Form5 form;
    bool handedOver = false;
    // Polled: the dialog's construction already lets pending events through.
    QTimer poll;
    // The form is the timer's context; once the export dialog is the active modal widget, the
    // check records what it received and clicks B_Sair to close it.
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (auto *dialog = qobject_cast<TF_RelatorioExportar *>(QApplication::activeModalWidget())) {
            poll.stop();
            handedOver = dialog->Q_Registro == &q && dialog->ppRelatorio == relatorio.get()
                && dialog->NumeroTotalColunas == 3;
            dialog->B_Sair->click();
        }
    });
    poll.start(10);
    // Returns only after the modal dialog is closed by the timer's slot, so handedOver is settled
    // by then.
    form.exportar_relatorio(q, *relatorio, 3);
    EXPECT_TRUE(handedOver);
    // No modal widget is left once the dialog has closed.
    EXPECT_FALSE(QApplication::activeModalWidget());
}
