// The document form: its controls, the type and subtype rule, the read-only documents the
// monitoring service knows, and the PDF stored in the database.
#include "DocumentsFixture.h"

#include "ScriptedDialogs.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "forms/TF_DetailGrid5.h"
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
    dialogs.answerOpenFile(path).answerOpenFile(other);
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

    // Another file replaces content and name.
    openDocuments();
    whileModal(form.get(), [&] { form->AlteraRegistro(*documents); }, [&] {
        form->btnArquivo->click();
        form->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedFile(id), QByteArray("%PDF-1.7\n\0\1\2%%EOF", 17));
    EXPECT_EQ(scalar("SELECT nome_arquivo FROM vorna_pec.propriedade_rural_documentos WHERE "
                     "id_propriedade_rural_doctos = " + id),
              "outro.pdf");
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

TEST_F(DocumentForm, AFileThatCannotBeReadEndsInAnErrorWithTheRowInEdit)
{
    // A folder named like a PDF exists but cannot be read as a file.
    const QString path = folder.filePath(QStringLiteral("pasta.pdf"));
    ASSERT_TRUE(QDir().mkpath(path));
    dialogs.answerOpenFile(path);
    std::string id;
    whileModal(form.get(), [&] { form->NovoRegistro(*documents); }, [&] {
        form->btnArquivo->click();
        id = keyOfCurrent();
        EXPECT_EQ(documents->state(), db::DataSetState::Edit);
        EXPECT_TRUE(field("NOME_ARQUIVO").isNull());
        form->B_Sair->click();
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("Não foi possível ler o arquivo"))) << errors.at(0).toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(nome_arquivo, '-') || '|' || (arquivo IS NULL) FROM "
                     "vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural_doctos = " + id),
              "-|true");
}
