// The document form: its controls, the type and subtype rule, the read-only documents the
// monitoring service knows, and the PDF stored in the database.
#include "DocumentsFixture.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "forms/TF_DetailGrid5.h"
#include "library/ProtectedSettings.h"
#include "report/ExportOpenFile.h"
#include "property/DocumentFile.h"
#include "property/DocumentFileDialog.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBDateEdit.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using docstest::whileModal;
using vorna::test::ScriptedDialogs;

class DocumentForm : public docstest::DocumentsDb {
protected:
    void SetUp() override
    {
        DocumentsDb::SetUp();
        if (HasFatalFailure())
            return;
        asRecordForm();
        openDocuments();
        source = std::make_unique<db::DataSource>(documents.get());
        form = std::make_unique<TF_PropriedadeRuralDetalheDocumentos>(*source);
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        form.reset();
        source.reset();
        DocumentsDb::TearDown();
    }

    QVariant field(const char *name) const { return documents->fieldByName(QString::fromLatin1(name))->value(); }

    // Chooses a type in the type list as the user does: into the list, the entry chosen from
    // the dropped-down list, out of the list.
    void chooseType(double tipo)
    {
        form->cmbTipo->setFocus(Qt::TabFocusReason);
        form->cmbTipo->showPopup();
        form->cmbTipo->setKeyValue(tipo);
        form->cmbTipo->hidePopup();
        QCoreApplication::processEvents();
        // The offscreen platform does not give the window back after a popup.
        QApplication::setActiveWindow(form.get());
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QByteArray storedFile(const std::string &id)
    {
        db::Query q;
        q.setSql(QStringLiteral("SELECT arquivo FROM vorna_pec.propriedade_rural_documentos "
                                "WHERE id_propriedade_rural_doctos = :id"));
        q.paramByName(QStringLiteral("id")).setAsFloat(std::stod(id));
        q.open();
        return q.isEmpty() ? QByteArray() : q.fieldByName(QStringLiteral("arquivo"))->asBytes();
    }

    std::string keyOfCurrent() const
    {
        return std::to_string(static_cast<long long>(field("ID_PROPRIEDADE_RURAL_DOCTOS").toDouble()));
    }

    // Leaving a new document unsaved: the form asks, the answer is No.
    void leaveUnsaved()
    {
        dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Dados alterados"));
        form->B_Sair->click();
    }

    std::unique_ptr<db::DataSource> source;
    std::unique_ptr<TF_PropriedadeRuralDetalheDocumentos> form;
    QTemporaryDir folder;
    // Every dialog is scripted: one the test did not expect fails it instead of waiting.
    ScriptedDialogs dialogs;
};

QByteArray pdfOf(int size)
{
    QByteArray bytes("%PDF-1.4\n");
    QRandomGenerator random(4242);
    while (bytes.size() < size - 6)
        bytes.append(char(random.bounded(256)));
    bytes.append("\n%%EOF");
    return bytes;
}

// Opens the pipe for writing, and closes it at once, whenever a reader waits on it, until it is
// destroyed.
class FifoRelease {
public:
    explicit FifoRelease(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                m_wake.wait_for(lock, std::chrono::milliseconds(200));
            }
        })
    {
    }
    ~FifoRelease()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// Environment variables of one test, put back as they were afterwards.
class Environment {
public:
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char *name)
    {
        if (m_saved.count(name) == 0)
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

} // namespace

TEST(DocumentFileDialog, FiltersInTheSystemsNotationBecomeQtFilters)
{
    EXPECT_EQ(property::qtFileFilter(QStringLiteral("Arquivos pdf (*.pdf)|*.pdf")), QStringLiteral("Arquivos pdf (*.pdf)"));
    EXPECT_EQ(property::qtFileFilter(QStringLiteral("Planilhas|*.xls;*.xlsx|Todos (*.*)|*.*")),
              QStringLiteral("Planilhas (*.xls *.xlsx);;Todos (*.*)"));
}

TEST_F(DocumentForm, ControlsTextsAndTabOrder)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Documentos Propriedade Rural"));
    // The hints say what the buttons do: one stores a file, the other shows it.
    EXPECT_EQ(form->btnArquivo->toolTip(), QStringLiteral("Escolher o arquivo PDF e guardá-lo no documento"));
    EXPECT_EQ(form->btnVisualizarArquivo->toolTip(), QStringLiteral("Visualizar o arquivo PDF"));
    const std::pair<QLabel *, const char *> captions[] = {
        {form->lblID, "Código"},           {form->lblDescricao, "Descrição"}, {form->lblNumero, "Número"},
        {form->lblTipo, "Tipo"},           {form->lblSubTipo, "SubTipo"},     {form->lblDataValidade, "Data Validade"},
        {form->lblArquivo, "Arquivo"},
    };
    for (const auto &[label, text] : captions)
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
    const QStringList order{QStringLiteral("edtDescricao"), QStringLiteral("edtNumero"),
                            QStringLiteral("cmbTipo"),      QStringLiteral("cmbSubTipo"),
                            QStringLiteral("edtDataValidade"), QStringLiteral("edtArquivo"),
                            QStringLiteral("btnArquivo"), QStringLiteral("btnVisualizarArquivo")};
    QWidget *w = form->edtDescricao;
    for (qsizetype i = 1; i < order.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), order.at(i));
    }
    for (const char *name : {"txtID", "edtDescricao", "edtNumero", "cmbTipo", "cmbSubTipo", "edtDataValidade",
                             "edtArquivo", "btnArquivo", "btnVisualizarArquivo"})
        EXPECT_TRUE(form->pnlComponentes->findChild<QWidget *>(QString::fromLatin1(name))) << name;
}

TEST_F(DocumentForm, NewDocumentStartsWithTheLowestTypeAndATypeChangeTakesItsFirstSubtype)
{
    // A type without subtypes.
    testDb->exec("INSERT INTO vorna_pec.tipo_doc_propriedade_smgeo (codigo, descricao) VALUES (8, 'Sem subtipos')");
    whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
        EXPECT_EQ(documents->state(), db::DataSetState::Insert);
        EXPECT_EQ(field("TIPO").toDouble(), 1);
        EXPECT_TRUE(field("SUB_TIPO").isNull()) << "the subtype stays empty until the type changes";
        EXPECT_EQ(form->cmbTipo->currentText(), QStringLiteral("1-Cadastro Ambiental Rural (CAR)"));
        EXPECT_EQ(form->cmbSubTipo->count(), 2);
        EXPECT_TRUE(form->cmbTipo->isEnabled());

        // Through the dropped-down list: the subtype follows as the list closes.
        form->cmbTipo->setFocus(Qt::TabFocusReason);
        form->cmbTipo->showPopup();
        form->cmbTipo->setKeyValue(3.0);
        form->cmbTipo->hidePopup();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(form.get());
        EXPECT_EQ(field("SUB_TIPO").toDouble(), 4);
        EXPECT_EQ(form->cmbSubTipo->currentText(), QStringLiteral("4-Certidão de Inteiro Teor"));

        // A subtype chosen by the user stays while the type does not change.
        form->cmbSubTipo->setFocus(Qt::TabFocusReason);
        form->cmbSubTipo->setKeyValue(5.0);
        form->edtDescricao->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field("SUB_TIPO").toDouble(), 5);

        // Without the list: leaving the type does it.
        form->cmbTipo->setFocus(Qt::TabFocusReason);
        form->cmbTipo->setKeyValue(5.0);
        form->edtNumero->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field("SUB_TIPO").toDouble(), 8);

        chooseType(8);
        EXPECT_TRUE(field("SUB_TIPO").isNull()) << "a type without subtypes leaves none";
        form->edtDescricao->setFocus(Qt::TabFocusReason);

        chooseType(6);
        form->edtDescricao->setFocus(Qt::TabFocusReason);
        form->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT tipo || '/' || sub_tipo FROM vorna_pec.propriedade_rural_documentos WHERE "
                     "id_propriedade_rural = " + propertyKey()),
              "6/10");
}

TEST_F(DocumentForm, TheLowestTypeIsTheFirstActiveOneAndItsSubtypesAreListed)
{
    testDb->exec("UPDATE vorna_pec.tipo_doc_propriedade_smgeo SET ativo = 0 WHERE codigo = 1");
    whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
        EXPECT_EQ(field("TIPO").toDouble(), 2);
        ASSERT_EQ(form->cmbSubTipo->count(), 1);
        EXPECT_EQ(form->cmbSubTipo->itemText(0), QStringLiteral("3-CCIR do Exercício"));
        leaveUnsaved();
    });
}

TEST_F(DocumentForm, ADocumentTheMonitoringServiceKnowsOpensReadOnly)
{
    struct Case {
        const char *idIntegracao;
        bool editable;
    };
    for (const Case &c : {Case{"55", false}, Case{"NULL", true}, Case{"0", true}}) {
        SCOPED_TRACE(c.idIntegracao);
        testDb->exec("DELETE FROM vorna_pec.propriedade_rural_documentos");
        addDocument("3", "4", 0, c.idIntegracao);
        openDocuments();
        whileModal(form.get(), [&] { form->AlteraRegistro(*documents); }, [&] {
            // A field that cannot be typed in shows the window's ground, not an edit's white.
            const auto pareceSoLeitura = [](const QWidget *w) {
                return w->palette().color(QPalette::Base) == w->palette().color(QPalette::Window);
            };
            for (ui::DBEdit *edit : {form->edtDescricao, form->edtNumero}) {
                EXPECT_EQ(edit->isReadOnly(), !c.editable) << edit->objectName().toStdString();
                EXPECT_EQ(pareceSoLeitura(edit), !c.editable) << edit->objectName().toStdString();
            }
            // The file's name changes only with the file.
            EXPECT_TRUE(form->edtArquivo->isReadOnly());
            EXPECT_TRUE(pareceSoLeitura(form->edtArquivo));
            // Looking at the stored file is always possible.
            EXPECT_TRUE(form->btnVisualizarArquivo->isEnabled());
            EXPECT_EQ(form->edtDataValidade->isEnabled(), c.editable);
            EXPECT_EQ(form->cmbTipo->isEnabled(), c.editable);
            EXPECT_EQ(form->cmbSubTipo->isEnabled(), c.editable);
            EXPECT_EQ(form->btnArquivo->isEnabled(), c.editable);
            EXPECT_EQ(form->cmbSubTipo->currentText(), QStringLiteral("4-Certidão de Inteiro Teor"));
            form->B_Sair->click();
        });
    }
    // A new document after a read-only one is editable again.
    whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
        EXPECT_FALSE(form->edtDescricao->isReadOnly());
        EXPECT_NE(form->edtDescricao->palette().color(QPalette::Base),
                  form->edtDescricao->palette().color(QPalette::Window));
        EXPECT_TRUE(form->btnArquivo->isEnabled());
        EXPECT_TRUE(form->cmbTipo->isEnabled());
        leaveUnsaved();
    });
}

TEST_F(DocumentForm, AChosenPdfIsStoredWholeAfterTheNewRowIsWritten)
{
    const QByteArray pdf = pdfOf(5 * 1024 * 1024);
    const QString path = writeFile(QStringLiteral("laudo técnico.pdf"), pdf);
    const QString other = writeFile(QStringLiteral("outro.pdf"), QByteArray("%PDF-1.7\n\0\1\2%%EOF", 17));
    // A link is followed to the file it names, and stored under its own name.
    const QString link = folder.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(other, link));
    dialogs.answerOpenFile(path).answerOpenFile(link);
    std::string fileAtFirstPost = "(not posted)";
    onPost = [&] {
        if (posts == 1)
            fileAtFirstPost = scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_documentos WHERE "
                                     "arquivo IS NOT NULL AND id_propriedade_rural = " + propertyKey());
    };
    std::string id;
    whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
        form->edtDescricao->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->edtDescricao, QStringLiteral("Laudo"));
        // With a subtype, so that the document is listed afterwards.
        chooseType(2);
        form->btnArquivo->click();
        id = keyOfCurrent();
        EXPECT_EQ(documents->state(), db::DataSetState::Edit);
        EXPECT_EQ(form->edtArquivo->text(), QStringLiteral("laudo técnico.pdf"));
        // Left without saving.
        form->B_Sair->click();
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().at(0).value, QStringLiteral("Arquivos pdf (*.pdf)"));
    EXPECT_EQ(fileAtFirstPost, "0") << "the row is written before its file";
    EXPECT_EQ(scalar("SELECT descricao || '|' || nome_arquivo FROM vorna_pec.propriedade_rural_documentos "
                     "WHERE id_propriedade_rural_doctos = " + id),
              "Laudo|laudo técnico.pdf");
    const QByteArray stored = storedFile(id);
    EXPECT_EQ(stored.size(), pdf.size());
    EXPECT_TRUE(stored == pdf) << "the file read back differs";

    // Another file, through a link, replaces content and name.
    openDocuments();
    whileModal(form.get(), [&] { form->AlteraRegistro(*documents); }, [&] {
        form->btnArquivo->click();
        form->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedFile(id), QByteArray("%PDF-1.7\n\0\1\2%%EOF", 17));
    EXPECT_EQ(scalar("SELECT nome_arquivo FROM vorna_pec.propriedade_rural_documentos WHERE "
                     "id_propriedade_rural_doctos = " + id),
              "atalho.pdf");
}

TEST_F(DocumentForm, NoFileChosenChangesNothing)
{
    for (const QString &answer : {QString(), folder.filePath(QStringLiteral("nao_existe.pdf")), QStringLiteral("   ")}) {
        SCOPED_TRACE(answer.toStdString());
        dialogs.answerOpenFile(answer);
        whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
            form->btnArquivo->click();
            EXPECT_EQ(documents->state(), db::DataSetState::Insert);
            leaveUnsaved();
        });
        EXPECT_EQ(posts, 0);
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural = " + propertyKey()), "0");
    }
}

// Only a regular file that begins as a PDF does and is within the limit is read; anything else
// is refused before a thing is written, with a message naming the file and the reason. A pipe
// or a device is never waited on nor read.
TEST_F(DocumentForm, AFileThatIsNoStorablePdfIsRefusedBeforeAnythingIsWritten)
{
    const QString pasta = folder.filePath(QStringLiteral("pasta.pdf"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fila = folder.filePath(QStringLiteral("fila.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    const QString zero = folder.filePath(QStringLiteral("zero.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // Over the default limit of 20 MB by one byte, without taking the disk space.
    const QString grande = writeFile(QStringLiteral("grande.pdf"), pdfOf(64));
    ASSERT_TRUE(QFile::resize(grande, 20 * 1024 * 1024 + 1));
    struct Case {
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {pasta, "é uma pasta"},
        {writeFile(QStringLiteral("vazio.pdf"), QByteArray()), "está vazio"},
        {writeFile(QStringLiteral("script.pdf"), QByteArray("#!/bin/sh\nrm -rf \"$HOME\"\n")), "não é de um PDF"},
        {fila, "é um pipe"},
        {zero, "é um dispositivo"},
        {grande, "tem 20,1 MB, mais que o limite de 20 MB"},
    };
    // A reader blocked on the pipe would wait for ever: a writer lets it go, so that the
    // test fails instead of hanging.
    FifoRelease release(fila);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        errors.clear();
        dialogs.answerOpenFile(c.path);
        whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
            form->btnArquivo->click();
            EXPECT_EQ(documents->state(), db::DataSetState::Insert);
            EXPECT_TRUE(field("NOME_ARQUIVO").isNull());
            leaveUnsaved();
        });
        EXPECT_EQ(errors.size(), 1);
        const QString error = errors.value(0);
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(posts, 0);
        EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural = "
                         + propertyKey()),
                  "0");
    }
}

// The stored file opens in the workstation's viewer: a whole copy in a folder of the session
// only this user reads, under the stored name; what cannot be opened is told.
TEST_F(DocumentForm, TheStoredPdfOpensInTheWorkstationsViewer)
{
    const QByteArray pdf = pdfOf(200 * 1024);
    enum class Fim { Abre, Informa, Recusa };
    struct Case {
        const char *name;
        const char *arquivo;  // SQL of the stored content (:pdf the PDF above)
        const char *nome;     // SQL of the stored name
        bool visualizador;    // a program of the workstation opens it
        Fim fim;
        const char *texto;    // the copy's name, the information, or part of the error
    };
    const Case cases[] = {
        {"a stored PDF", ":pdf", "'laudo técnico.pdf'", true, Fim::Abre, "laudo técnico.pdf"},
        {"a name with folders", ":pdf", "'../../etc/laudo'", true, Fim::Abre, "laudo.pdf"},
        {"no file", "NULL", "NULL", true, Fim::Informa, "Este documento não tem arquivo guardado."},
        {"not a PDF", "convert_to('#!/bin/sh', 'UTF8')", "'x.pdf'", true, Fim::Recusa, "não é um PDF"},
        {"no viewer", ":pdf", "'laudo.pdf'", false, Fim::Recusa, "Nenhum programa desta estação abriu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const std::string id = addDocument("1", "1");
        db::Query grava;
        grava.setSql(QStringLiteral("UPDATE vorna_pec.propriedade_rural_documentos SET arquivo = %1, nome_arquivo = %2 "
                                    "WHERE id_propriedade_rural_doctos = %3")
                         .arg(QString::fromUtf8(c.arquivo), QString::fromUtf8(c.nome), QString::fromStdString(id)));
        if (QString::fromUtf8(c.arquivo) == QLatin1String(":pdf"))
            grava.paramByName(QStringLiteral("pdf")).setAsBlob(pdf);
        grava.execSql();
        openDocuments();
        ASSERT_TRUE(documents->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), std::stod(id)));

        QStringList abertos;
        QByteArray copiado;
        const report::FileOpener antes = report::setFileOpener([&](const QString &path) {
            abertos << path;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                copiado = file.readAll();
            return c.visualizador;
        });
        if (c.fim == Fim::Informa)
            dialogs.answerMessage(ui::MsgButton::OK, QString::fromUtf8(c.texto));
        whileModal(form.get(), [&] { form->AlteraRegistro(*documents); }, [&] {
            form->btnVisualizarArquivo->click();
            form->B_Sair->click();
        });
        report::setFileOpener(antes);

        switch (c.fim) {
        case Fim::Abre: {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(abertos.size(), 1);
            const QFileInfo copia(abertos.at(0));
            EXPECT_EQ(copia.fileName(), QString::fromUtf8(c.texto));
            EXPECT_TRUE(copiado == pdf) << "the copy differs from the stored file";
            // Under the session's folder, which this user alone reads.
            QDir sessao = copia.dir();
            sessao.cdUp();
            EXPECT_TRUE(sessao.dirName().startsWith(QLatin1String("vorna-documentos-"))) << sessao.path().toStdString();
            EXPECT_EQ(QFileInfo(sessao.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
            break;
        }
        case Fim::Informa:
            EXPECT_TRUE(abertos.isEmpty());
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            break;
        case Fim::Recusa:
            EXPECT_EQ(abertos.size(), c.visualizador ? 0 : 1);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.at(0).contains(QString::fromUtf8(c.texto))) << errors.at(0).toStdString();
            break;
        }
    }
}

TEST(DocumentSizeLimit, IsTheProtectedSettingInWholeMegabytes)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    Environment environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    environment.unset("VORNA_CONFIG");
    struct Case {
        const char *setting; // nullptr: not set
        qint64 megabytes;    // 0: refused
    };
    for (const Case &c : {Case{nullptr, 20}, Case{"1", 1}, Case{" 300 ", 300}, Case{"1024", 1024}, Case{"0", 0},
                          Case{"1025", 0}, Case{"-5", 0}, Case{"20MB", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        if (c.setting)
            environment.set("VORNA_DOCUMENT_MAX_MB", c.setting);
        else
            environment.unset("VORNA_DOCUMENT_MAX_MB");
        if (c.megabytes) {
            EXPECT_EQ(property::documentSizeLimit(), c.megabytes * 1024 * 1024);
            continue;
        }
        try {
            property::documentSizeLimit();
            ADD_FAILURE() << "accepted";
        } catch (const host::ProtectedSettingsError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("VORNA_DOCUMENT_MAX_MB"))) << e.what();
        }
    }
}
