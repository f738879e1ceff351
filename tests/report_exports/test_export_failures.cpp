// Exports that fail: on a disk that fills up, in a read-only folder, over what is no file (a
// device, a folder), with the connection lost, or cancelled while printing into a file. An
// older file at the path stays as it was, no temporary file is left in the folder, and the
// clerk is told why.
#include "ExportsSupport.h"
#include "ProgressDriver.h"
#include "ScratchDisk.h"

#include "report/Report.h"
#include "report/TF_Print_Form5.h"

#include <QDir>
#include <QPrinter>

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using exportstest::ExportsDb;
using vorna::test::ProgressDriver;
using vorna::test::ScratchDisk;
using vorna::test::ScriptedDialogs;

namespace {

const QString kErroGerar = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kDiscoCheio = QStringLiteral("disco cheio");
const QString kDispositivo = QStringLiteral("o destino é um dispositivo, não um arquivo");
const QString kPasta = QStringLiteral("o destino é uma pasta, não um arquivo");

// Rows whose workbook or PDF is far larger than a small disk: hexadecimal texts compress little.
const QString kVolumosas = QStringLiteral(
    "SELECT n AS numero, md5(n::text) || md5((n + 1)::text) AS texto FROM generate_series(1, 20000) n ORDER BY n");

bool isCharDevice(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A character device at a path of the test's folder where the test may make one (root: a copy
// of /dev/full); otherwise /dev/full itself, which a user cannot replace anyway.
QString deviceIn(const QDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("cheio.xlsx"));
    if (isCharDevice(path))
        return path;
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        return path;
    return QStringLiteral("/dev/full");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::unique_ptr<report::Report> listReport(db::DataSet &rows)
{
    auto r = std::make_unique<report::Report>();
    r->setDataSet(&rows);
    r->detail()->height = 5;
    r->detail()->addField({0, 0, 150, 4}, QStringLiteral("texto"));
    return r;
}

// The printer dialog, accepted, sends the print into a PDF file.
class PrintIntoFile : public ScriptedDialogs {
public:
    explicit PrintIntoFile(QString path) : m_path(std::move(path)) {}
    bool printerDialog(QPrinter &printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return true;
    }

private:
    QString m_path;
};

// Where each export goes wrong: the folder holding the path (made ready by `prepare`), and the
// cause the clerk is told. Cases whose disk the test cannot make are skipped with a note.
struct Target {
    const char *name;
    QString path;
    QString cause;
    bool older; // an older file is at the path
    bool asks;  // the older file passes the first check: the clerk is asked to replace it
    std::function<bool()> prepare;
};

} // namespace

class ExportFailures : public ExportsDb {
protected:
    void SetUp() override
    {
        ExportsDb::SetUp();
        small = std::make_unique<ScratchDisk>(file(QStringLiteral("pequeno")), 64 * 1024);
        readOnly = std::make_unique<ScratchDisk>(file(QStringLiteral("leitura")), 1024 * 1024);
        QDir().mkpath(file(QStringLiteral("pasta.xlsx")));
    }
    void TearDown() override
    {
        small.reset();
        readOnly.reset();
        ExportsDb::TearDown();
    }

    // The four ways a path refuses a file, each with an older file where one can be.
    std::vector<Target> targets(const QString &name)
    {
        const QString cause = readOnly->available() ? QStringLiteral("a pasta está em um disco somente para leitura")
                                                    : QStringLiteral("sem permissão de gravação na pasta");
        return {
            {"a disk that fills up", small->filePath(name), kDiscoCheio, true, true,
             [this] { return small->available(); }},
            // A read-only disk refuses at once; a folder without write permission only when the
            // new file is made.
            {"a read-only folder", readOnly->filePath(name), cause, true, !readOnly->available(),
             [this] { return readOnly->canMakeReadOnly(); }},
            {"a device", deviceIn(QDir(folder.path())), kDispositivo, false, false, [] { return true; }},
            {"a folder", file(QStringLiteral("pasta.xlsx")), kPasta, false, false, [] { return true; }},
        };
    }

    // Puts the older file in place (then makes the read-only folder so); false: skip the case.
    bool ready(const Target &t)
    {
        if (!t.prepare()) {
            std::cout << "[ SKIPPED  ] " << t.name << ": needs root for a disk of its own\n";
            return false;
        }
        if (t.older)
            write(t.path, "antigo");
        if (t.path.startsWith(readOnly->path()))
            return readOnly->makeReadOnly();
        return true;
    }

    // What the target's folder holds and, for a device, that it still is one.
    void expectUntouched(const Target &t, const QStringList &before)
    {
        const QString folderOfTarget = QFileInfo(t.path).absolutePath();
        if (t.older) {
            EXPECT_EQ(contents(t.path), QByteArray("antigo")) << "the older file stays as it was";
        }
        if (t.cause == kDispositivo) {
            EXPECT_TRUE(isCharDevice(t.path)) << "the device stays a device";
        }
        if (t.cause == kPasta) {
            EXPECT_TRUE(entries(t.path).isEmpty());
        }
        if (folderOfTarget != QStringLiteral("/dev")) {
            EXPECT_EQ(entries(folderOfTarget), before) << "no temporary file is left";
        }
    }

    std::unique_ptr<ScratchDisk> small;
    std::unique_ptr<ScratchDisk> readOnly;
};

TEST_F(ExportFailures, AFailedSpreadsheetKeepsTheOlderFileAndSaysWhy)
{
    db::Query &q = query(kVolumosas);
    TF_Print_Form5 form;
    for (const Target &t : targets(QStringLiteral("lista.xlsx"))) {
        SCOPED_TRACE(t.name);
        if (!ready(t))
            continue;
        const QStringList before = entries(QFileInfo(t.path).absolutePath());

        // The typed spreadsheet: its one message, and the cause on a line of its own.
        {
            ScriptedDialogs dialogs;
            dialogs.answerMessage(ui::MsgButton::OK, kErroGerar + QStringLiteral("\nMotivo: ") + t.cause);
            form.exportar_excel2(q, t.path);
            EXPECT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.pending(), 0u);
        }
        expectUntouched(t, before);

        // The text-typed one, after the clerk agreed to replace the older file: the failure, with
        // its cause, goes on to the error form.
        {
            ScriptedDialogs dialogs;
            if (t.asks)
                dialogs.answerMessage(ui::MsgButton::Yes);
            errors.clear();
            ui::guarded([&] { form.exportar_excel(q, t.path, 0); });
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(t.cause)) << errors.first().toStdString();
            EXPECT_TRUE(errors.first().contains(t.path)) << errors.first().toStdString();
            EXPECT_EQ(dialogs.calls().size(), t.asks ? 1u : 0u) << "what is no file is refused before any question";
        }
        expectUntouched(t, before);
    }
}

TEST_F(ExportFailures, ALostConnectionIsTheCauseOfAFailedSpreadsheet)
{
    const QString path = file(QStringLiteral("lista.xlsx"));
    write(path, "antigo");
    const QStringList before = entries(folder.path());
    db::Query q; // opened by the export itself
    q.setSql(QStringLiteral("SELECT 1 AS um"));
    testDb->exec("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(handle)) + ", 10000)");

    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK,
                          kErroGerar + QStringLiteral("\nMotivo: a conexão com o banco de dados foi perdida"));
    TF_Print_Form5 form;
    form.exportar_excel2(q, path);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(contents(path), QByteArray("antigo"));
    EXPECT_EQ(entries(folder.path()), before) << "no temporary file is left";
}

TEST_F(ExportFailures, PdfAndPrintingIntoAFileKeepTheOlderFileAndSayWhy)
{
    db::Query &q = query(QString(kVolumosas).replace(QStringLiteral("20000"), QStringLiteral("3000")));
    const auto relatorio = listReport(q);
    struct Output {
        const char *name;
        std::function<void(const Target &)> run;
    };
    const Output outputs[] = {
        {"exportar_pdf",
         [&](const Target &t) {
             TF_Print_Form5 form;
             ScriptedDialogs dialogs;
             if (t.asks)
                 dialogs.answerMessage(ui::MsgButton::Yes);
             form.exportar_pdf(*relatorio, t.path);
         }},
        {"the printer dialog into a file",
         [&](const Target &t) {
             const QString &path = t.path;
             PrintIntoFile dialogs(path);
             relatorio->printWithDialog();
         }},
    };
    for (const Output &o : outputs) {
        for (const Target &t : targets(QStringLiteral("relatorio.pdf"))) {
            SCOPED_TRACE(testing::Message() << o.name << ", " << t.name);
            if (!ready(t))
                continue;
            const QStringList before = entries(QFileInfo(t.path).absolutePath());
            errors.clear();
            ui::guarded([&] { o.run(t); });
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(t.cause)) << errors.first().toStdString();
            expectUntouched(t, before);
            // The next case finds its folder as it was.
            if (t.path.startsWith(readOnly->path())) {
                readOnly.reset();
                readOnly = std::make_unique<ScratchDisk>(file(QStringLiteral("leitura")), 1024 * 1024);
            } else if (t.older) {
                QFile::remove(t.path);
            }
        }
    }
}

TEST_F(ExportFailures, ACancelledPrintIntoAFileKeepsTheOlderFile)
{
    db::Query &q = query(QStringLiteral("SELECT 'Linha ' || n AS texto FROM generate_series(1, 3000) n ORDER BY n"));
    const auto relatorio = listReport(q);
    const QString path = file(QStringLiteral("impresso.pdf"));
    write(path, "antigo");
    const QStringList before = entries(folder.path());
    {
        ProgressDriver user(5);
        PrintIntoFile dialogs(path);
        ui::guarded([&] { relatorio->printWithDialog(); });
        EXPECT_TRUE(user.cancelled());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(contents(path), QByteArray("antigo"));
    EXPECT_EQ(entries(folder.path()), before);

    // To its end, the file is replaced.
    PrintIntoFile dialogs(path);
    ui::guarded([&] { relatorio->printWithDialog(); });
    EXPECT_TRUE(contents(path).startsWith("%PDF"));
    EXPECT_EQ(entries(folder.path()), before);
}
