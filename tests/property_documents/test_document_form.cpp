// The document form: its controls, the type and subtype rule, the read-only documents the
// monitoring service knows, and the PDF stored in the database.
#include "DocumentsFixture.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "forms/TF_DetailGrid5.h"
#include "library/ProtectedSettings.h"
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
    EXPECT_EQ(form->btnArquivo->toolTip(), QStringLiteral("Visualizar Cartão de Assinatura"));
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
                            QStringLiteral("btnArquivo")};
    QWidget *w = form->edtDescricao;
    for (qsizetype i = 1; i < order.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), order.at(i));
    }
    for (const char *name : {"txtID", "edtDescricao", "edtNumero", "cmbTipo", "cmbSubTipo", "edtDataValidade",
                             "edtArquivo", "btnArquivo"})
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
            for (ui::DBEdit *edit : {form->edtDescricao, form->edtNumero, form->edtArquivo})
                EXPECT_EQ(edit->isReadOnly(), !c.editable) << edit->objectName().toStdString();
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
