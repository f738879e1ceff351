// Long exports: the progress dialog, what it tells, and a cancel that leaves no file behind
// and the export dialog ready to export again.
#include "ExportsSupport.h"
#include "ProgressDriver.h"
#include "XlsxReader.h"

#include "report/Report.h"
#include "report/TF_Print_Form5.h"
#include "report/TF_RelatorioExportar.h"
#include "ui/Progress.h"
#include "ui/ToolBarStyle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using exportstest::ExportsDb;
using exportstest::readXlsx;
using vorna::test::ProgressDriver;
using vorna::test::ScriptedDialogs;

namespace {

// ScriptedDialogs matches message texts exactly, so each of these must match what the exports
// show, including the space before each line break.
const QString kConcluida = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QStringLiteral("Relatório exportado com sucesso");

// Three thousand rows: many fetches, many pages.
const QString kMuitas = QStringLiteral(
    "SELECT n AS numero, 'Linha ' || n AS texto FROM generate_series(1, 3000) n ORDER BY n");

// One line per row, and "page N of M" in the footer (the pages are counted first).
std::unique_ptr<report::Report> listReport(db::DataSet &rows)
{
    // The report keeps a pointer to rows, so rows has to outlive the report; every caller here
    // passes a query from the fixture.
    auto r = std::make_unique<report::Report>();
    r->setDataSet(&rows);
    r->detail()->height = 5;
    r->detail()->addField({0, 0, 60, 4}, QStringLiteral("texto"));
    r->pageFooter()->height = 6;
    // "Page N of M" needs the total number of pages, which is why exportar_pdf counts the pages
    // before it writes any.
    r->pageFooter()->addSystemField({150, 1, 40, 4}, report::SystemData::PageNofM, QStringLiteral("Página: "));
    return r;
}

bool isPdf(const QByteArray &data)
{
    // PDF files begin with the bytes "%PDF".
    return data.startsWith("%PDF");
}

// The number a progress text starts with or holds first ("1.234 de 3.000 registros": 1234).
qint64 firstNumber(const QString &text)
{
    // A digit followed by digits or dots; removing the dots turns "3.000" into 3000. A text with
    // no digit gives an empty match and so 0.
    static const QRegularExpression number(QStringLiteral("\\d[\\d.]*"));
    return number.match(text).captured().remove(QLatin1Char('.')).toLongLong();
}

// The deleted temporary files the process holds open (writers keep their rows in such files).
QStringList heldTemporaryFiles()
{
    QStringList held;
    // Linux only: each entry of /proc/self/fd is a link to whatever one open descriptor refers to.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed so that links whose target no longer exists, as with a deleted file,
    // are listed too.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (target.endsWith(QStringLiteral(" (deleted)")))
            held << target;
    }
    // Sorted so that comparing two snapshots does not depend on the order of the descriptor
    // numbers.
    held.sort();
    return held;
}

bool progressDialogShowing()
{
    // Looked up by object name among top-level windows; a progress dialog that exists but is
    // hidden does not count.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("F_Progresso") && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

using ExportProgress = ExportsDb;

TEST_F(ExportProgress, CancelledSpreadsheetLeavesNoFileAndTheDialogExportsAgain)
{
    db::Query &q = query(kMuitas);
    // Moves the current record to 2, so the later checks can see that the export left it there.
    q.next();
    // The export dialog's spreadsheet, to a new file; the text-typed export, over an older
    // file the user agreed to replace: a cancel leaves that one as it was.
    struct Case {
        const char *name;
        bool older;
        std::function<void(TF_RelatorioExportar &, const QString &)> exporta;
        QString success;
    };
    const Case cases[] = {
        {"exportar_excel2 from the export dialog", false,
         [](TF_RelatorioExportar &dialog, const QString &path) {
             // Index 0 chooses the spreadsheet export here; the PDF test below uses index 1.
             dialog.cxComboFormaExportar->setCurrentIndex(0);
             dialog.caminho->setText(path);
             // B_Localiza starts the export with the chosen format and the path typed in caminho.
             dialog.B_Localiza->click();
         },
         kConcluida},
        {"exportar_excel over an older file", true,
         [&q](TF_RelatorioExportar &dialog, const QString &path) {
             // As a screen's handler runs it: under the action guard.
             ui::guarded([&] { dialog.F_Print_Form5->exportar_excel(q, path, 0); });
         },
         kSucesso},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // section() keeps the text before the first space, e.g. "exportar_excel over an older
        // file" becomes exportar_excel.xlsx.
        const QString path = file(QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0) + QStringLiteral(".xlsx"));
        // Writing the older file first makes the export ask whether to overwrite it.
        if (c.older)
            write(path, "antigo");
        TF_RelatorioExportar dialog;
        dialog.Q_Registro = &q;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The snapshot is taken right before the export, so temporary files held for other reasons
        // do not affect the comparison.
        const QStringList heldBefore = heldTemporaryFiles();
        {
            // The checks that follow require that this driver cancelled and that exactly one
            // progress dialog was shown.
            ProgressDriver user(3);
            ScriptedDialogs dialogs; // nothing is said after a cancel
            if (c.older)
                dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever);
            c.exporta(dialog, path);
            EXPECT_TRUE(user.cancelled());
            EXPECT_EQ(user.dialogsShown(), 1);
            // Nothing scripted is left unused, so in the older case the overwrite question was
            // asked before the cancel.
            EXPECT_EQ(dialogs.pending(), 0u);
        }
        if (c.older)
            EXPECT_EQ(contents(path), QByteArray("antigo"));
        else
            EXPECT_FALSE(QFileInfo::exists(path));
        // QDir::Hidden also counts dot-named files, so a partly written file left under a hidden
        // name would fail the check too.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.older ? 1 : 0)
            << "no part of a file is left in the folder";
        EXPECT_EQ(heldTemporaryFiles(), heldBefore) << "the rows written so far are let go";
        EXPECT_FALSE(progressDialogShowing());
        // No progress observer remains registered after a cancel.
        EXPECT_EQ(ui::progressObserver(), nullptr);
        EXPECT_EQ(q.recNo(), 2) << "the query's current record stays";
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // A cancel leaves the export dialog open, ready for the second run below.
        EXPECT_TRUE(dialog.isVisible());

        // The same export again, to its end.
        {
            ScriptedDialogs dialogs;
            if (c.older)
                dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever);
            // No for the completion question, so the finished spreadsheet is not opened; the
            // text-typed export only shows a message that is answered OK.
            dialogs.answerMessage(c.success == kConcluida ? ui::MsgButton::No : ui::MsgButton::OK, c.success);
            c.exporta(dialog, path);
        }
        const exportstest::XlsxSheet sheet = readXlsx(path);
        // 3001 rows: the header row and the 3000 records.
        EXPECT_EQ(sheet.lastRow, 3001);
        EXPECT_DOUBLE_EQ(sheet.cell(QStringLiteral("A3001"))->number(), 3000);
        // Removed so that the next case's folder count sees only its own file.
        QFile::remove(path);
    }
}

TEST_F(ExportProgress, CancelledPdfKeepsTheOlderFileAndTheDialogExportsAgain)
{
    db::Query &q = query(kMuitas);
    const auto relatorio = listReport(q);
    const QString path = file(QStringLiteral("relatorio.pdf"));
    write(path, "antigo");
    TF_RelatorioExportar dialog;
    dialog.ppRelatorio = relatorio.get();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    // The path is typed without an extension; the checks expect relatorio.pdf, so the export
    // appends ".pdf" to it.
    dialog.caminho->setText(file(QStringLiteral("relatorio")));

    // Stopped while the pages are counted, and while they are written.
    for (const int step : {2, 70}) {
        SCOPED_TRACE(step);
        ProgressDriver user(step);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever);
        dialog.B_Localiza->click();
        EXPECT_TRUE(user.cancelled());
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(contents(path), QByteArray("antigo"));
        // Exactly the older file: nothing from the cancelled writing is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});
        EXPECT_FALSE(progressDialogShowing());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    ScriptedDialogs dialogs;
    // answerMessage returns the script, so answers can be chained; they are used in order:
    // overwrite Yes, then OK to the success message.
    dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever).answerMessage(ui::MsgButton::OK, kSucesso);
    dialog.B_Localiza->click();
    // Only a finished export replaces the older bytes with a real PDF.
    EXPECT_TRUE(isPdf(contents(path)));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ExportProgress, TheDialogTellsHowFarTheWorkHasGot)
{
    db::Query &q = query(kMuitas);
    TF_Print_Form5 form;

    // Rows: counted up to the last, of how many once the query has them all.
    {
        ProgressDriver user;
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::No, kConcluida);
        form.exportar_excel2(q, file(QStringLiteral("linhas.xlsx")));
        EXPECT_EQ(user.dialogsShown(), 1);
        EXPECT_EQ(user.title(), QStringLiteral("Exportando a planilha"));
        EXPECT_EQ(user.operation(), QStringLiteral("Exportando a planilha..."));
        EXPECT_EQ(user.button(), QStringLiteral("Cancelar"));
        EXPECT_TRUE(user.alwaysModal()) << "no other window takes the user's input meanwhile";
        // More than a hundred updates shows the count advances many times over the 3000 rows, not
        // only at the end.
        ASSERT_GT(user.seen().size(), 100);
        // Each update's first number is never below the one before it, so the count never goes
        // back.
        for (int i = 1; i < user.seen().size(); ++i)
            ASSERT_LE(firstNumber(user.seen()[i - 1]), firstNumber(user.seen()[i])) << user.seen()[i].toStdString();
        // Early texts give only a count, singular or plural, because the total is not known until
        // the query has every row.
        EXPECT_TRUE(user.seen().first().endsWith(QStringLiteral("registro"))
                    || user.seen().first().endsWith(QStringLiteral("registros")))
            << user.seen().first().toStdString();
        // The final text groups thousands with a dot and gives the total.
        EXPECT_EQ(user.seen().last(), QStringLiteral("3.000 de 3.000 registros"));
    }

    // Pages: counted first, then written, each of the count.
    {
        const auto relatorio = listReport(q);
        // The page count is taken in advance only to build the expected texts; more than ten makes
        // sure both phases go through several pages.
        const int pages = relatorio->pageCount();
        ASSERT_GT(pages, 10);
        ProgressDriver user;
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        form.exportar_pdf(*relatorio, file(QStringLiteral("paginas.pdf")));
        EXPECT_EQ(user.title(), QStringLiteral("Exportando o relatório"));
        const QStringList expected = {QStringLiteral("Contando as páginas: 1"),
                                      QStringLiteral("Contando as páginas: %1").arg(pages),
                                      QStringLiteral("Página 1 de %1").arg(pages),
                                      QStringLiteral("Página %1 de %1").arg(pages)};
        for (const QString &text : expected)
            EXPECT_TRUE(user.seen().contains(text)) << text.toStdString();
        // Counting has finished before writing starts: the last counting text comes before "Página
        // 1 of the total".
        EXPECT_LT(user.seen().indexOf(expected[1]), user.seen().indexOf(expected[2]));
    }
}

TEST_F(ExportProgress, ShortWorkShowsNoDialog)
{
    db::Query &q = query(QStringLiteral("SELECT n FROM generate_series(1, 3) n"));
    // With showAtOnce false, a job as short as three rows ends before the dialog would appear.
    ProgressDriver user(1, /*showAtOnce=*/false);
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kConcluida);
    TF_Print_Form5 form;
    form.exportar_excel2(q, file(QStringLiteral("curta.xlsx")));
    EXPECT_EQ(user.dialogsShown(), 0);
    // Four rows: the header and three records.
    EXPECT_EQ(readXlsx(file(QStringLiteral("curta.xlsx"))).lastRow, 4);
}
