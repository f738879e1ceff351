// The record form's document tab: deleting keeps what the monitoring service knows, a new
// document is written at once (a new property saved first, also when "Altera Item" starts it),
// and the service's link opens in the browser with a single click, web addresses only.
#include "DetailFixture.h"

#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "report/ExportOpenFile.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;
constexpr double kPropriedade = 31;

// Two documents of property 31: 901 known to the service, 902 not sent yet.
constexpr const char *kDocumentos = R"(
INSERT INTO vorna_pec.propriedade_rural_documentos
    (id_propriedade_rural_doctos, id_propriedade_rural, descricao, tipo, sub_tipo, numero, id_integracao,
     excluido, url_retorno_niceplanet)
VALUES (901, 31, 'RECIBO DO CAR', 1, 1, '10', 77, 0, 'http://127.0.0.1:9/arquivos/77.pdf'),
       (902, 31, 'DEMONSTRATIVO', 1, 2, '20', NULL, 0, 'file:///etc/passwd');
)";

// Each test starts with documents 901 and 902 added to property 31.
class DocumentTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        testDb->exec(kDocumentos);
    }

    // Ids of the rows the form's document query lists now, in its order. Walking the query from
    // first to eof moves its current row.
    std::vector<int> listados() const
    {
        std::vector<int> ids;
        db::Query *docs = form->Q_Documentos;
        for (docs->first(); !docs->eof(); docs->next())
            ids.push_back(docs->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"))->asInteger());
        return ids;
    }
};

struct DeleteCase {
    int documento;
    ui::MsgButton resposta;
    // Compared with the scalar result, so "" matches a query that finds no row.
    const char *depois;  // the row afterwards: "excluido" value, or "" when gone
    // Ids the tab lists after the delete.
    std::vector<int> listados;
    const char *documentos;  // documents in the database afterwards
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << "document " << c.documento << (c.resposta == ui::MsgButton::Yes ? " yes" : " no");
}

class DeletingADocument : public DocumentTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletingADocument, KeepsWhatTheServiceKnows)
{
    const DeleteCase &c = GetParam();
    ScriptedDialogs dialogs;
    // One confirmation, answered per case.
    dialogs.answerMessage(c.resposta, QStringLiteral("Deseja excluir registro?"));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        EXPECT_EQ(listados(), (std::vector<int>{901, 902}));
        ASSERT_TRUE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), c.documento));
        form->btnExcluirDocumento->click();
        EXPECT_EQ(listados(), c.listados);
        form->reject();
    });
    // The delete asks for confirmation before it acts.
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Confirmation);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT excluido FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural_doctos = "
                     + std::to_string(c.documento)),
              c.depois);
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural_documentos"), c.documentos);
}

// The service knew 901 (id_integracao 77), so Sim only flags it with excluido 1 and the row stays,
// 15 in all. 902 was never sent, so Sim removes its row and leaves 14. Não changes nothing. The
// tab lists only what is not deleted.
INSTANTIATE_TEST_SUITE_P(
    Documents, DeletingADocument,
    ::testing::Values(DeleteCase{901, ui::MsgButton::Yes, "1", {902}, "15"},
                      DeleteCase{902, ui::MsgButton::Yes, "", {901}, "14"},
                      DeleteCase{901, ui::MsgButton::No, "0", {901, 902}, "15"}));

TEST_F(DocumentTest, NewDocumentIsWrittenAtOnceAndListed)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        TF_PropriedadeRuralDetalheDocumentos *documento = form->F_PropriedadeRuralDetalheDocumentos;
        bool ran = false;
        QTimer::singleShot(0, documento, [&] {
            ran = true;
            QApplication::setActiveWindow(documento);
            EXPECT_TRUE(QTest::qWaitForWindowActive(documento));
            digita(documento->edtDescricao, QStringLiteral("Matricula nova"));
            digita(documento->edtNumero, QStringLiteral("M-77"));
            // The subtype as the list of subtypes would give it.
            form->Q_Documentos->fieldByName(QStringLiteral("SUB_TIPO"))->setAsFloat(1);
            documento->B_Grava->click();
            if (documento->isVisible()) {
                ADD_FAILURE() << "the document form stayed open";
                documento->reject();
            }
        });
        // Opens the document form modally; the single shot above fills and saves it inside that
        // modal loop.
        form->btnInserirDocumento->click();
        EXPECT_TRUE(ran);
        // Three documents are listed while the property itself is still unsaved.
        EXPECT_EQ(listados().size(), 3u);
        EXPECT_TRUE(form->Q_Documentos->locate(QStringLiteral("DESCRICAO"), QStringLiteral("Matricula nova")));
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Read after the record form was rejected: the document stays because it was written when it
    // was saved, not together with the property.
    EXPECT_EQ(scalar("SELECT concat_ws('|', id_propriedade_rural, tipo, sub_tipo, numero, excluido, "
                     "id_propriedade_rural_doctos > 13) FROM vorna_pec.propriedade_rural_documentos "
                     "WHERE descricao = 'Matricula nova'"),
              "31|1|1|M-77|0|t");
}

// A property never saved reaches the database, through the list's validation, before its
// first document: refused without a district (the document form does not open, the row stays
// in edit), accepted once it has one, and the document is written against it. On the empty
// list of a new property "Altera Item" does what "Incluir arquivo" does.
class NewPropertyDocument : public DocumentTest, public ::testing::WithParamInterface<const char *> {};

// The parameter is the button's object name; both buttons must behave alike on a new property.
TEST_P(NewPropertyDocument, IsWrittenAfterThePropertyIsSaved)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("É necessário informar o bairro da propriedade Rural!"));
    escolhePecuarista(kPecuarista);
    naFicha(0, [&] {
        TF_PropriedadeRuralDetalheDocumentos *documento = form->F_PropriedadeRuralDetalheDocumentos;
        auto *botao = form->findChild<QToolButton *>(QString::fromLatin1(GetParam()));
        ASSERT_NE(botao, nullptr);
        preencheDadosGerais(QStringLiteral("fazenda dos papeis"));
        // The district is cleared (select all, then Delete) so that the first attempt fails the
        // list's validation.
        digita(form->DBEdit8, QString());
        QTest::keyClick(form->DBEdit8, Qt::Key_Delete);
        sai(form->DBEdit8);
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        bool aberto = false;
        // This single shot only records whether the document form opened; on a refused property it
        // must not.
        QTimer::singleShot(0, documento, [&] {
            if (documento->isVisible()) {
                aberto = true;
                documento->reject();
            }
        });
        botao->click();
        // Lets the single shot run, since no modal loop started to run it.
        QApplication::processEvents();
        EXPECT_FALSE(aberto) << "the document form opened on a refused property";
        EXPECT_EQ(list->MainTable->state(), db::DataSetState::Insert);
        // Still 40 properties: nothing was inserted, and the list's row stays in Insert.
        EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural"), "40");

        digita(form->DBEdit8, QStringLiteral("zona rural"));
        sai(form->DBEdit8);
        // Second try, with a district: the property is saved first, so it already exists under its
        // uppercased name while the document form is open.
        QTimer::singleShot(0, documento, [&] {
            aberto = true;
            QApplication::setActiveWindow(documento);
            EXPECT_TRUE(QTest::qWaitForWindowActive(documento));
            // the property is in the database while its document is typed
            EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE descricao = 'FAZENDA DOS PAPEIS'"),
                      "1");
            digita(documento->edtDescricao, QStringLiteral("Escritura"));
            form->Q_Documentos->fieldByName(QStringLiteral("SUB_TIPO"))->setAsFloat(1);
            documento->B_Grava->click();
            if (documento->isVisible()) {
                ADD_FAILURE() << "the document form stayed open";
                documento->reject();
            }
        });
        botao->click();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(form->Q_Documentos->locate(QStringLiteral("DESCRICAO"), QStringLiteral("Escritura")));
        // After the property is saved, the list's row is back in edit, so the record form still
        // holds an open record.
        EXPECT_TRUE(list->MainTable->isEditing());
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The district message is the only one; the texts are printed if more came up.
    ASSERT_EQ(dialogs.calls().size(), 1u) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT concat_ws('|', d.tipo, d.sub_tipo, d.excluido) FROM vorna_pec.propriedade_rural_documentos d "
                     "JOIN vorna_pec.propriedade_rural p USING (id_propriedade_rural) "
                     "WHERE d.descricao = 'Escritura' AND p.descricao = 'FAZENDA DOS PAPEIS'"),
              "1|1|0");
}

INSTANTIATE_TEST_SUITE_P(Documents, NewPropertyDocument,
                         ::testing::Values("btnInserirDocumento", "btnAlterarDocumentos"));

TEST_F(DocumentTest, TheCurrentDocumentsPdfOpensFromTheTab)
{
    const QByteArray pdf("%PDF-1.4\nconteudo do recibo\n%%EOF");
    db::Query grava;
    grava.setSql(QStringLiteral("UPDATE vorna_pec.propriedade_rural_documentos SET arquivo = :pdf, "
                                "nome_arquivo = 'recibo.pdf' WHERE id_propriedade_rural_doctos = 902"));
    grava.paramByName(QStringLiteral("pdf")).setAsBlob(pdf);
    grava.execSql();
    QStringList abertos;
    QByteArray copiado;
    // The opener records the path and reads the file while it exists, so the test sees what would
    // be opened without launching a viewer; the previous opener is put back after the form.
    const report::FileOpener antes = report::setFileOpener([&](const QString &path) {
        abertos << path;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            copiado = file.readAll();
        return true;
    });
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        EXPECT_EQ(form->btnVisualizarDocumento->toolTip(), QStringLiteral("Visualizar o arquivo PDF"));
        ASSERT_TRUE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 902));
        form->btnVisualizarDocumento->click();
        form->reject();
    });
    report::setFileOpener(antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Exactly one file opened, named after nome_arquivo and holding the stored bytes unchanged.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(QFileInfo(abertos.at(0)).fileName(), QStringLiteral("recibo.pdf"));
    EXPECT_EQ(copiado, pdf);
}

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public Q_SLOTS:
    // Named by string in setUrlHandler, so it must stay a slot for QDesktopServices to call it.
    void abre(const QUrl &url) { abertos << url; }
};

TEST_F(DocumentTest, ServiceLinkOpensWithOneClickWebAddressesOnly)
{
    UrlCatcher catcher;
    // Handlers for http, https and file catch every open attempt, including the file link of
    // document 902, which must not get through.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "abre");
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        ui::DBGrid *grid = form->grdDocumentos;
        const int link = grid->columnOfField(QStringLiteral("URL_RETORNO_NICEPLANET"));
        // The clicks below rely on the link column being at position 6.
        ASSERT_EQ(link, 6);
        // One click on the link cell of each row: row 0 holds the http link of 901, row 1 the file
        // link of 902.
        for (int row : {0, 1}) {
            const QModelIndex index = grid->model()->index(row, link);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        }
        // A click elsewhere in the row opens nothing.
        const QModelIndex other = grid->model()->index(0, 0);
        grid->scrollTo(other);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(other).center());
        form->reject();
    });
    // Unset, so the handlers do not outlive this test.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Only the web link opened, once, from its single click.
    EXPECT_EQ(catcher.abertos, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/arquivos/77.pdf"))}));
}

} // namespace

#include "test_documents.moc"
