// New, change and delete from the list: the record form opened on the list's row, the new
// row's key and defaults, a delete that the database refuses shown by the error form, and a
// missing key sequence.
#include "PropertyListFixture.h"

#include "errors/TF_Erro.h"
#include "property/TF_PropriedadeRuralDetalhe.h"
#include "property/TF_RPropriedadeRural.h"
#include "ui/data/DBText.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace propertylist {
namespace {

class RecordActionsTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        showList();
        chooseRancher(QStringLiteral("25"));
        ASSERT_EQ(keys().size(), 3u);
    }

    // Runs `inside` while the record form is shown modally by `open`, then closes it
    // without saving.
    void whileRecordShown(const std::function<void()> &open, const std::function<void()> &inside)
    {
        TF_PropriedadeRuralDetalhe *detalhe = form->F_PropriedadeRuralDetalhe;
        bool shown = false;
        QTimer::singleShot(0, detalhe, [&] {
            shown = true;
            EXPECT_TRUE(detalhe->isVisible());
            inside();
            detalhe->reject();
        });
        open();
        EXPECT_TRUE(shown) << "the record form was not shown";
    }
};

TEST_F(RecordActionsTest, NewOpensTheRecordOnANewRowWithItsDefaults)
{
    const std::string next = scalar("SELECT last_value + 1 FROM vorna_pec.sq_propriedade_rural");
    whileRecordShown([this] { form->B_Novo->click(); },
                     [&] {
                         db::Query &row = *form->MainTable;
                         EXPECT_EQ(row.state(), db::DataSetState::Insert);
                         EXPECT_EQ(std::to_string(row.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asInteger()),
                                   next);
                         EXPECT_EQ(row.fieldByName(QStringLiteral("Entidade"))->asFloat(), 100025);
                         EXPECT_EQ(row.fieldByName(QStringLiteral("HABILITADO_UE"))->asFloat(), 0);
                         EXPECT_EQ(row.fieldByName(QStringLiteral("TIPO_ESTABELECIMENTO"))->asString(), QStringLiteral("C"));
                         EXPECT_EQ(row.fieldByName(QStringLiteral("CRIACAO_ALIMENTACAO"))->asString(), QStringLiteral("I"));
                         EXPECT_EQ(row.fieldByName(QStringLiteral("TIPOS_ROCADA"))->asString(), QStringLiteral("M"));
                         EXPECT_EQ(row.fieldByName(QStringLiteral("DESTINO_ANIMAL_MORTO"))->asString(), QStringLiteral("C"));
                         for (const char *flag : {"CURRAL_APARTACAO", "AVICULTURA", "ESCRITORIO", "PECUARIA_CRIA",
                                                  "PECUARIA_LEITE"}) {
                             EXPECT_FALSE(row.fieldByName(QString::fromLatin1(flag))->isNull()) << flag;
                             EXPECT_EQ(row.fieldByName(QString::fromLatin1(flag))->asFloat(), 0) << flag;
                         }
                         EXPECT_TRUE(row.fieldByName(QStringLiteral("Nome"))->isNull());
                         // The rancher the property is for is named on the record, as on a saved one.
                         const QString pecuarista = QString::fromStdString(
                             scalar("SELECT nome FROM vorna_ven.entidade WHERE codigo_entidade = 25"));
                         ASSERT_FALSE(pecuarista.isEmpty());
                         EXPECT_EQ(row.fieldByName(QStringLiteral("PECUARISTA"))->asString(), pecuarista);
                         EXPECT_EQ(form->F_PropriedadeRuralDetalhe->DBText1->text(), pecuarista);
                     });
    // Closed without saving: the new row is gone.
    EXPECT_EQ(form->MainTable->state(), db::DataSetState::Browse);
    EXPECT_EQ(keys().size(), 3u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RecordActionsTest, ChangeAndDoubleClickOpenTheCurrentRow)
{
    gotoProperty(39);
    whileRecordShown([this] { form->B_Altera->click(); },
                     [this] {
                         EXPECT_EQ(form->MainTable->state(), db::DataSetState::Edit);
                         EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asInteger(), 39);
                     });
    gotoProperty(13);
    const QRect cell = form->DBGrid1->visualRect(
        form->DBGrid1->model()->index(form->MainTable->currentRow(), 2));
    whileRecordShown([&] { QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center()); },
                     [this] {
                         EXPECT_EQ(form->MainTable->state(), db::DataSetState::Edit);
                         EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asInteger(), 13);
                     });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A property with distances cannot go: the server refuses, the error form says so in the
// server's words, the transaction is rolled back and the property is still listed.
TEST_F(RecordActionsTest, DeleteRefusedByTheDatabaseGoesToTheErrorForm)
{
    host::TF_Erro erro;
    const ui::ExceptionHandler capture = ui::setExceptionHandler(host::errorFormHandler(&erro));
    QString shown;
    QTimer::singleShot(0, &erro, [&] {
        EXPECT_TRUE(erro.isVisible());
        shown = erro.Memo1->toPlainText();
        erro.SpeedButton1->click();
    });
    gotoProperty(35);
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    form->B_Exclui->click();
    ui::setExceptionHandler(capture);

    EXPECT_EQ(shown, QStringLiteral("Não é possível excluir ou alterar este registro de \"Propriedade Rural\": existem "
                                    "registros ligados a ele em \"Distância da Propriedade Rural\"."));
    EXPECT_FALSE(database->inTransaction());
    EXPECT_FALSE(form->MainTable->updatesPending());
    EXPECT_EQ(keys(), (std::vector<int>{35, 13, 39}));
    EXPECT_EQ(count("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 35"), 1);
}

TEST_F(RecordActionsTest, DeleteOfAPropertyWithoutDistances)
{
    newProperty(QStringLiteral("ISENTO"));
    const int key = form->MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asInteger();
    ASSERT_TRUE(save());
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    form->B_Exclui->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = "
                    + std::to_string(key)),
              0);
    EXPECT_EQ(keys(), (std::vector<int>{35, 13, 39}));

    // Answering No deletes nothing.
    dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Deseja excluir registro?"));
    form->B_Exclui->click();
    EXPECT_EQ(keys().size(), 3u);
}

TEST_F(RecordActionsTest, MissingKeySequenceCreatesNoRow)
{
    testDb->exec("DROP SEQUENCE vorna_pec.sq_propriedade_rural");
    bool shown = false;
    QTimer::singleShot(0, form->F_PropriedadeRuralDetalhe, [&] {
        shown = form->F_PropriedadeRuralDetalhe->isVisible();
        form->F_PropriedadeRuralDetalhe->reject();
    });
    form->B_Novo->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown) << "the record form opened without a key";
    EXPECT_EQ(errors, QStringList{QStringLiteral("Sequence VORNA_PEC.SQ_PROPRIEDADE_RURAL não existe!")});
    EXPECT_EQ(form->MainTable->state(), db::DataSetState::Browse);
    EXPECT_EQ(keys().size(), 3u);
}

// "&Imprime" lists no grid of its own: it shows the report form, without waiting for it.
TEST_F(RecordActionsTest, PrintShowsTheReportFormWithoutWaiting)
{
    ASSERT_NE(form->F_RPropriedadeRural, nullptr);
    EXPECT_FALSE(form->F_RPropriedadeRural->isVisible());
    ASSERT_TRUE(form->B_Print->isEnabled());
    form->B_Print->click();
    EXPECT_TRUE(form->F_RPropriedadeRural->isVisible());
    EXPECT_FALSE(form->F_RPropriedadeRural->isModal());
    EXPECT_EQ(form->F_RPropriedadeRural->windowTitle(), QStringLiteral("Relação de Propriedades Rurais"));
    form->F_RPropriedadeRural->close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// "&Visualiza" opens the preview over the report form, which owns it; closing the preview
// gives the focus back to the report form, so the next Alt+S closes that form, not the list.
TEST_F(RecordActionsTest, ClosingThePreviewGivesTheFocusBackToTheReportForm)
{
    TF_RPropriedadeRural *relatorio = form->F_RPropriedadeRural;
    QTest::mouseClick(form->B_Print, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(relatorio));
    bool shown = false;
    QTimer::singleShot(0, relatorio, [&] {
        QPointer<QWidget> preview = QApplication::activeModalWidget();
        shown = preview;
        ASSERT_NE(preview, nullptr) << "no preview";
        EXPECT_EQ(preview->parentWidget(), relatorio);
        QApplication::setActiveWindow(preview);
        EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview.data(), Qt::Key_Escape);
        if (preview && preview->isVisible()) {
            ADD_FAILURE() << "Esc left the preview open";
            preview->close();
        }
    });
    QTest::mouseClick(relatorio->B_Visualiza, Qt::LeftButton);
    ASSERT_TRUE(shown) << "no preview";
    EXPECT_TRUE(QTest::qWaitForWindowActive(relatorio));

    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
    // The button shows itself pressed for a moment before the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !relatorio->isVisible() || !form->isVisible(); }));
    EXPECT_FALSE(relatorio->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace propertylist
