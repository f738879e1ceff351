// The spreadsheet exports of the print form, read back from the files they write.
#include "ExportsSupport.h"
#include "XlsxReader.h"

#include "report/ExportXlsx.h"
#include "report/TF_Print_Form5.h"

#include <QFileInfo>

#include <algorithm>

using exportstest::excelSerial;
using exportstest::ExportsDb;
using exportstest::readXlsx;
using exportstest::ScriptedOpener;
using exportstest::XlsxSheet;
using vorna::test::ScriptedDialogs;

namespace {

const QString kConcluida = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
// The failure test appends a line break and the reason to this text.
const QString kErroGerar = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QStringLiteral("Relatório exportado com sucesso");

} // namespace

using XlsxExport = ExportsDb;

// exportar_excel2 -------------------------------------------------------------------------

TEST_F(XlsxExport, FieldTypesBecomeNumbersDatesAndTexts)
{
    db::Query &q = query(QString::fromUtf8(exportstest::kEveryType));
    q.next(); // the export reads from the first record whatever the current one is
    const QString path = file(QStringLiteral("planilha")); // no extension: kept as given

    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kConcluida);
    ScriptedOpener opener;
    TF_Print_Form5 form;
    form.exportar_excel2(q, path);

    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".xlsx")));
    EXPECT_EQ(q.recNo(), 2) << "the query's current record stays";
    // The completion question is a confirmation with its own caption.
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Confirmation);
    EXPECT_EQ(dialogs.calls().at(0).caption, QStringLiteral(".:: Processo Concluído ::."));
    // The answer was No, so nothing is opened.
    EXPECT_TRUE(opener.opened.isEmpty());

    const XlsxSheet sheet = readXlsx(path);
    EXPECT_EQ(sheet.name, QStringLiteral("Relatório"));
    const QStringList header = {QStringLiteral("Código"), QStringLiteral("Fator"),   QStringLiteral("Valor"),
                                QStringLiteral("Data"),   QStringLiteral("Momento"), QStringLiteral("Descrição"),
                                QStringLiteral("Vazio")};
    for (int c = 0; c < header.size(); ++c) {
        // Column letters from 'A' plus the index, which holds for the seven columns A to G here.
        const QString ref = QChar(u'A' + c) + QStringLiteral("1");
        ASSERT_TRUE(sheet.cell(ref)) << ref.toStdString();
        EXPECT_TRUE(sheet.cell(ref)->isText()) << ref.toStdString();
        EXPECT_EQ(sheet.cell(ref)->value, header[c]);
    }

    struct Expected {
        const char *ref;
        double number;
        bool date;
    };
    // Dates and timestamps are stored as serial numbers; only their number format makes them
    // dates.
    for (const Expected &e : {Expected{"A2", 42, false}, Expected{"B2", 3.25, false}, Expected{"C2", 1234.56, false},
                              Expected{"D2", excelSerial(2026, 12, 16), true},
                              Expected{"E2", excelSerial(2026, 12, 16, 10, 30, 15), true},
                              Expected{"A3", -7, false}}) {
        const auto *cell = sheet.cell(QString::fromLatin1(e.ref));
        ASSERT_TRUE(cell) << e.ref;
        EXPECT_TRUE(cell->isNumber()) << e.ref;
        EXPECT_NEAR(cell->number(), e.number, 1e-6) << e.ref;
        EXPECT_EQ(cell->isDate(), e.date) << e.ref << " format " << cell->numberFormat.toStdString();
    }
    EXPECT_TRUE(sheet.cell(QStringLiteral("E2"))->numberFormat.contains(QStringLiteral("hh:mm")));
    ASSERT_TRUE(sheet.cell(QStringLiteral("F2")));
    EXPECT_TRUE(sheet.cell(QStringLiteral("F2"))->isText());
    // Quotes, an apostrophe, an ampersand and angle brackets come back unchanged, so the text is
    // escaped when written and not parsed as markup.
    EXPECT_EQ(sheet.cell(QStringLiteral("F2"))->value, QStringLiteral("Ação \"dupla\" d'água & <b>"));
    // The last column is null in the first record but has a value in the second.
    EXPECT_EQ(sheet.cell(QStringLiteral("G3"))->value, QStringLiteral("x"));

    // Nulls leave their cells empty, whatever the field's type.
    for (const char *ref : {"G2", "B3", "C3", "D3", "E3", "F3"})
        EXPECT_FALSE(sheet.cell(QString::fromLatin1(ref))) << ref;
    // Three rows: the header and the two records.
    EXPECT_EQ(sheet.lastRow, 3);
}

TEST_F(XlsxExport, DisplayLabelsAndTextsFollowTheFields)
{
    db::Query &q = query(QStringLiteral("SELECT 'A'::varchar(5) AS sigla, true AS ativo, 12.5::numeric(6,2) AS taxa"));
    q.fieldByName(QStringLiteral("sigla"))->setDisplayLabel(QStringLiteral("Sigla da UF"));
    q.fieldByName(QStringLiteral("ativo"))->setDisplayFormat(QStringLiteral("Sim;Não"));
    q.fieldByName(QStringLiteral("taxa"))->setDisplayFormat(QStringLiteral("#,##0.00"));
    const QString path = file(QStringLiteral("rotulos.xlsx"));

    // Called directly, without the form's dialogs or progress.
    report::writeXlsxByFieldType(q, path);

    const XlsxSheet sheet = readXlsx(path);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1"))->value, QStringLiteral("Sigla da UF"));
    // A field with no display label is headed by its field name.
    EXPECT_EQ(sheet.cell(QStringLiteral("B1"))->value, QStringLiteral("ativo"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B2"))->value, QStringLiteral("Sim")) << "other types as their display text";
    EXPECT_TRUE(sheet.cell(QStringLiteral("C2"))->isNumber()) << "numbers stay numbers whatever their display";
    EXPECT_DOUBLE_EQ(sheet.cell(QStringLiteral("C2"))->number(), 12.5);
}

TEST_F(XlsxExport, EmptyQueryGivesTheHeaderRowOnly)
{
    db::Query &q = query(QStringLiteral("SELECT 1::int4 AS \"Um\", 'x'::varchar AS \"Dois\" WHERE 1 = 0"));
    const QString path = file(QStringLiteral("vazia.xlsx"));
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kConcluida);
    TF_Print_Form5 form;
    form.exportar_excel2(q, path);

    const XlsxSheet sheet = readXlsx(path);
    EXPECT_EQ(sheet.lastRow, 1);
    // Only the two header cells are written when there are no records.
    EXPECT_EQ(sheet.cells.size(), 2u);
    EXPECT_EQ(sheet.cell(QStringLiteral("B1"))->value, QStringLiteral("Dois"));
}

TEST_F(XlsxExport, AnswerYesOpensTheSavedFile)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    const QString path = file(QStringLiteral("abrir.xlsx"));
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kConcluida);
    ScriptedOpener opener;
    TF_Print_Form5 form;
    form.exportar_excel2(q, path);

    // Answering Yes opens exactly the path that was written.
    EXPECT_EQ(opener.opened, QStringList{path});
}

TEST_F(XlsxExport, EveryFailureEndsInOneMessage)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    ScriptedDialogs dialogs;
    // The reason for the failure follows the generic text on its own line.
    dialogs.answerMessage(ui::MsgButton::OK, kErroGerar + QStringLiteral("\nMotivo: a pasta não existe"));
    TF_Print_Form5 form;
    form.exportar_excel2(q, file(QStringLiteral("pasta-que-nao-existe/planilha.xlsx")));

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Information);
    // exportar_excel2 handles its own failure with a message, so nothing reaches the exception
    // handler; exportar_excel, further down, lets the failure through instead.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(XlsxExport, RowsArriveAsTheyAreWritten)
{
    // More rows than one fetch brings, and texts long enough to outgrow the reused buffer.
    db::Query &q = query(QStringLiteral(
        "SELECT n AS numero, repeat('ç', n % 700) AS texto FROM generate_series(1, 5000) n ORDER BY n"));
    const QString path = file(QStringLiteral("muitas.xlsx"));
    report::writeXlsxByFieldType(q, path);

    const XlsxSheet sheet = readXlsx(path);
    // Row r holds n = r - 1. Row 700 holds n = 699, so 699 copies of 'ç'; row 701 holds n = 700,
    // and 700 % 700 = 0 gives an empty text.
    EXPECT_EQ(sheet.lastRow, 5001);
    EXPECT_DOUBLE_EQ(sheet.cell(QStringLiteral("A5001"))->number(), 5000);
    EXPECT_EQ(sheet.cell(QStringLiteral("B700"))->value, QString(699, QChar(u'ç')));
    EXPECT_FALSE(sheet.cell(QStringLiteral("B701"))) << "an empty text leaves its cell empty";
}

// exportar_excel ------------------------------------------------------------------------

TEST_F(XlsxExport, TextsAreTypedByWhatTheyReadAs)
{
    db::Query &q = query(QStringLiteral(
        "SELECT '12,5'::varchar AS \"Decimal com vírgula\", '16/12/2026'::varchar AS \"Data em texto\","
        " '16/12/2026 08:15'::varchar AS momento, 'um texto bem comprido'::varchar AS \"Texto\","
        " '1.234,5'::varchar AS agrupado, 10::int4 AS inteiro, 2.5::numeric(5,2) AS numero,"
        " DATE '2026-01-02' AS data, NULL::varchar AS nulo"));
    const QString path = file(QStringLiteral("texto.xlsx"));
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
    TF_Print_Form5 form;
    // A column count of 0 exports every column.
    form.exportar_excel(q, path, 0);

    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Information);
    const XlsxSheet sheet = readXlsx(path);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1"))->value, QStringLiteral("Decimal com vírgula"));
    EXPECT_EQ(sheet.cell(QStringLiteral("I1"))->value, QStringLiteral("nulo"));

    struct Expected {
        const char *ref;
        bool number;
        bool date;
        double value;
    };
    // "12,5" reads as 12.5 with a comma as the decimal separator; texts that read as dates or
    // timestamps become date cells, and real numeric and date fields stay numbers and dates.
    for (const Expected &e : {Expected{"A2", true, false, 12.5},
                              Expected{"B2", true, true, excelSerial(2026, 12, 16)},
                              Expected{"C2", true, true, excelSerial(2026, 12, 16, 8, 15)},
                              Expected{"F2", true, false, 10}, Expected{"G2", true, false, 2.5},
                              Expected{"H2", true, true, excelSerial(2026, 1, 2)}}) {
        const auto *cell = sheet.cell(QString::fromLatin1(e.ref));
        ASSERT_TRUE(cell) << e.ref;
        EXPECT_TRUE(cell->isNumber()) << e.ref;
        EXPECT_EQ(cell->isDate(), e.date) << e.ref;
        EXPECT_NEAR(cell->number(), e.value, 1e-6) << e.ref;
    }
    EXPECT_TRUE(sheet.cell(QStringLiteral("D2"))->isText());
    // Grouping points are not part of a number as the settings read it.
    EXPECT_TRUE(sheet.cell(QStringLiteral("E2"))->isText());
    EXPECT_EQ(sheet.cell(QStringLiteral("E2"))->value, QStringLiteral("1.234,5"));
    EXPECT_FALSE(sheet.cell(QStringLiteral("I2")));

    // Widths: the header's length + 3 where the header is wider than a column, the value's
    // length + 5 where the value is wider still; untouched columns keep the default.
    const auto near = [](std::optional<double> width, double expected) {
        // Accepts a width from expected up to, but not including, expected + 1, so a fractional
        // part added by the writer still passes.
        return width && *width >= expected && *width < expected + 1;
    };
    // Width indices start at 1. The first header has 19 characters, giving 22; the fourth column's
    // value has 21 characters, giving 26, and the third's has 16, giving 21.
    EXPECT_TRUE(near(sheet.width(1), 19 + 3)) << sheet.width(1).value_or(-1);
    EXPECT_TRUE(near(sheet.width(2), 13 + 3)) << sheet.width(2).value_or(-1);
    EXPECT_TRUE(near(sheet.width(3), 16 + 5)) << sheet.width(3).value_or(-1);
    EXPECT_TRUE(near(sheet.width(4), 21 + 5)) << sheet.width(4).value_or(-1);
    // Column 6, the integer column, keeps the default width, so the sheet records no width for it.
    EXPECT_FALSE(sheet.width(6));
}

TEST_F(XlsxExport, ColumnCountAndEmptyQuery)
{
    struct Case {
        const char *name;
        const char *sql;
        int columns;
        int lastRow;
        std::size_t cells;
    };
    // A count of 2 gives two columns in two rows, so 4 cells; a count of 0, or of 9 when there are
    // only three columns, gives all three, so 6 cells.
    for (const Case &c : {Case{"first two", "SELECT 1 AS a, 2 AS b, 3 AS c", 2, 2, 4},
                          Case{"all of them", "SELECT 1 AS a, 2 AS b, 3 AS c", 0, 2, 6},
                          Case{"more than there are", "SELECT 1 AS a, 2 AS b, 3 AS c", 9, 2, 6},
                          // The header goes with the first record: no record, no header.
                          Case{"empty", "SELECT 1 AS a WHERE 1 = 0", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        db::Query &q = query(QString::fromLatin1(c.sql));
        const QString path = file(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        // Called directly with each case's column count, so no dialog is involved.
        report::writeXlsxByText(q, path, c.columns);
        const XlsxSheet sheet = readXlsx(path);
        EXPECT_EQ(sheet.lastRow, c.lastRow);
        EXPECT_EQ(sheet.cells.size(), c.cells);
    }
}

TEST_F(XlsxExport, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    const QString path = file(QStringLiteral("existente.xlsx"));
    write(path, "antigo");
    TF_Print_Form5 form;
    {
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::No, kSobrescrever);
        // Answering No leaves the file alone and shows no success message.
        form.exportar_excel(q, path, 0);
        EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Warning);
        EXPECT_EQ(dialogs.calls().size(), 1u) << "no success message";
    }
    EXPECT_EQ(contents(path), QByteArray("antigo"));
    {
        ScriptedDialogs dialogs;
        // The overwrite question comes first, then the success message.
        dialogs.answerMessage(ui::MsgButton::Yes, kSobrescrever).answerMessage(ui::MsgButton::OK, kSucesso);
        form.exportar_excel(q, path, 0);
    }
    EXPECT_DOUBLE_EQ(readXlsx(path).cell(QStringLiteral("A2"))->number(), 1);
}

TEST_F(XlsxExport, FailuresOfTheTextExportGoOnToTheCaller)
{
    db::Query &q = query(QStringLiteral("SELECT 1 AS um"));
    ScriptedDialogs dialogs; // nothing is asked: the failure reaches the error form
    TF_Print_Form5 form;
    // Unlike exportar_excel2, this export shows no message of its own and lets the failure out of
    // the call.
    EXPECT_THROW(form.exportar_excel(q, file(QStringLiteral("nao/existe.xlsx")), 0), std::exception);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(XlsxExport, AQueryHandedClosedOrForwardOnlyIsReadOnceWithFewRows)
{
    const QString sql = QStringLiteral("SELECT n AS numero FROM generate_series(1, 5000) n ORDER BY n");
    db::Query q;
    q.setSql(sql);
    int mostHeld = 0;
    // Called on each scroll; the largest count of rows held in memory at one time shows whether
    // the export read the whole query at once.
    q.afterScroll = [&mostHeld](db::DataSet &ds) { mostHeld = std::max(mostHeld, ds.fetchedCount()); };

    // Handed closed: opened forward-only for the export alone, closed again afterwards.
    const QString fechada = file(QStringLiteral("fechada.xlsx"));
    report::writeXlsxByFieldType(q, fechada);
    // A query handed in closed is closed again and its forward-only setting is put back as it was.
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(q.uniDirectional());
    // Fewer than 2500 of the 5000 rows were ever held at the same time.
    EXPECT_LT(mostHeld, 5000 / 2);

    // Forward-only and already read to its end: read again from the first record.
    q.setUniDirectional(true);
    q.open();
    // Leaves a forward-only query positioned after its last record, which it cannot scroll back
    // from.
    q.last();
    const QString lida = file(QStringLiteral("lida.xlsx"));
    report::writeXlsxByText(q, lida, 0);

    // Both files must hold every row, starting from the first record.
    for (const QString &path : {fechada, lida}) {
        SCOPED_TRACE(path.toStdString());
        const XlsxSheet sheet = readXlsx(path);
        EXPECT_EQ(sheet.lastRow, 5001);
        ASSERT_TRUE(sheet.cell(QStringLiteral("A2")));
        EXPECT_DOUBLE_EQ(sheet.cell(QStringLiteral("A2"))->number(), 1);
        ASSERT_TRUE(sheet.cell(QStringLiteral("A5001")));
        EXPECT_DOUBLE_EQ(sheet.cell(QStringLiteral("A5001"))->number(), 5000);
    }
}
