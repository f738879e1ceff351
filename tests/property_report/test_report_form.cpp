// The property report form: choosing the ranchers (names, unknown codes, the search on F3),
// the range check before a report, and what "&Visualiza" and "&Imprime" do with the report.
#include "PdfText.h"
#include "ReportFixture.h"

#include "property/TF_RPropriedadeRural.h"
#include "report/Report.h"
#include "report/TF_RelatorioExportar.h"
#include "search/SearchDialogs.h"
#include "ui/LanguageDispatcher.h"
#include "ui/NumEdit.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBRadioGroup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

using reporttest::ReportTest;

const QString kNaoEncontrado = QStringLiteral("Pecuarista não encontrado.");
const QString kIntervalo = QStringLiteral("O código do pecuarista inicial não pode ser maior que o final.");

class ReportFormTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // When the base setup fails fatally, the form is not built, so the fixture never opens a
        // form on a half-prepared base.
        if (HasFatalFailure())
            return;
        form = std::make_unique<TF_RPropriedadeRural>();
    }
    void TearDown() override
    {
        // The form and its queries are destroyed first, while everything the base fixture set up
        // still exists; the base teardown comes after.
        form.reset();
        ReportTest::TearDown();
    }

    // Types a code into the edit and leaves it, as the user does.
    void leave(TNumEdit *edit, double code)
    {
        // Sets the value and then calls the exit handler the form runs when focus leaves. The
        // initial edit goes to edtPecInicial and any other edit goes to the final edit's exit
        // handler. The result of ui::guarded (false when the handler stops) is ignored, because
        // the label and the dialog stub show the outcome.
        edit->setValue(code);
        ui::guarded([&] {
            if (edit == form->edtPecuaristaInicial)
                form->edtPecInicial();
            else
                form->edtPecuaristaFinalExit();
        });
    }

    // A new form for each test, released in TearDown before the base fixture.
    std::unique_ptr<TF_RPropriedadeRural> form;
    // Records the names of the dialogs shown (shown) and runs a reaction kept under a dialog's
    // class or object name while that dialog is open.
    reporttest::DialogSpy spy;
};

TEST_F(ReportFormTest, StartsWithEveryRancherAndTheGeneralReport)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relação de Propriedades Rurais"));
    // Both codes start at 0, which the labels show as every rancher.
    EXPECT_EQ(form->edtPecuaristaInicial->value(), 0);
    EXPECT_EQ(form->edtPecuaristaFinal->value(), 0);
    // No decimals, so the edit holds whole rancher codes.
    EXPECT_EQ(form->edtPecuaristaInicial->decimals(), 0);
    EXPECT_EQ(form->lbpecuaristaInicial->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(form->lbpecuaristafinal->text(), QStringLiteral("< Todos >"));
    // Item 0 is the general data report, and the report bound to it carries the matching title.
    EXPECT_EQ(form->rgImprimir->itemIndex(), 0);
    EXPECT_EQ(form->rgImprimir->items(),
              (QStringList{QStringLiteral("Dados Gerais"), QStringLiteral("Dados Gerais e Complementares"),
                           QStringLiteral("Todas as Informações")}));
    EXPECT_EQ(form->b_PecuaristaInicial->toolTip(), QStringLiteral("Pesquisa Pecuaristas"));
    EXPECT_EQ(form->ppReport1->title, QStringLiteral("Propriedades Rurais - Dados Gerais"));
    // A picture of the form is saved only when the pictures variable names a folder, as that
    // folder plus "/form.png". When the variable is empty, nothing is shown or written.
    const QByteArray keep = qgetenv("VORNA_TEST_PICTURES");
    if (!keep.isEmpty()) {
        form->show();
        form->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/form.png"));
    }
}

TEST_F(ReportFormTest, LeavingACodeShowsTheRancherOrRefusesAnUnknownOne)
{
    struct Case {
        double code;
        QString label;      // the label afterwards
        bool refused;
    };
    const std::vector<Case> cases{
        {9002, QStringLiteral("BEATRIZ MOURA LIMA"), false},
        // A rancher without a rancher row is still an entity: its name shows.
        {9004, QStringLiteral("DIRCEU SEM CADASTRO"), false},
        {0, QStringLiteral("< Todos >"), false},
        {9001, QStringLiteral("ANTÔNIO CARLOS PRADO"), false},
        // Refused: the label keeps the name it had.
        {8999, QStringLiteral("ANTÔNIO CARLOS PRADO"), true},
    };
    // Both edits go through the same cases, each checked against the label it fills.
    for (TNumEdit *edit : {form->edtPecuaristaInicial, form->edtPecuaristaFinal}) {
        QLabel *label = edit == form->edtPecuaristaInicial ? form->lbpecuaristaInicial : form->lbpecuaristafinal;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << edit->objectName().toStdString() << " " << c.code);
            // The answer is queued before leaving, so the refusal's message box is answered. A
            // pending() of 0 afterwards shows that the queued answer was taken.
            if (c.refused)
                m_dialogs.answerMessage(ui::MsgButton::OK, kNaoEncontrado);
            leave(edit, c.code);
            EXPECT_EQ(label->text(), c.label);
            EXPECT_EQ(m_dialogs.pending(), 0u);
        }
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    // The last dialog is the final edit's refusal of 8999: a Warning with its own caption.
    ASSERT_FALSE(m_dialogs.calls().empty());
    EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
    EXPECT_EQ(m_dialogs.calls().back().caption, QStringLiteral("Registro não encontrado."));
}

TEST_F(ReportFormTest, RefusedCodeTakesTheFocusBackAndEndsTheClick)
{
    // The window must really be active for the focus to move to the button, and that move is what
    // fires the edit's exit handler.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edtPecuaristaInicial->setFocus();
    form->edtPecuaristaInicial->setValue(8999);
    // Leaving the edit for the button: the exit refuses the code, and the report is not made.
    m_dialogs.answerMessage(ui::MsgButton::OK, kNaoEncontrado);
    // The click takes the focus out of the edit. The exit handler refuses 8999, puts the focus
    // back in the edit, and the click ends with no query opened and no preview shown.
    form->B_Visualiza->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_TRUE(form->edtPecuaristaInicial->hasFocus());
    EXPECT_FALSE(form->q_PropriedadeRural->active());
    EXPECT_TRUE(spy.shown.isEmpty()) << spy.shown.join(QLatin1Char(',')).toStdString();
}

TEST_F(ReportFormTest, FinalCodeBelowTheInitialIsRefused)
{
    struct Case {
        double inicial, final;
        bool refused;
    };
    // The codes compare as they stand: a final 0 under an initial code is refused.
    const std::vector<Case> cases{{9003, 9001, true}, {10, 0, true}, {0, 10, false}, {9001, 9001, false},
                                  {0, 0, false}};
    // Each case sets both edits directly, without their exit handlers, so only PreparaRelatorio's
    // range check is tested.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inicial << " a " << c.final);
        form->edtPecuaristaInicial->setValue(c.inicial);
        form->edtPecuaristaFinal->setValue(c.final);
        // The query is closed before each case, so active() reflects only this call. For example,
        // {9003, 9001} must leave it closed, and {0, 10} must open it.
        form->q_PropriedadeRural->close();
        if (c.refused)
            m_dialogs.answerMessage(ui::MsgButton::OK, kIntervalo);
        // ui::guarded returns false when PreparaRelatorio stops on the range message, so ran
        // equals not refused.
        const bool ran = ui::guarded([&] { form->PreparaRelatorio(); });
        EXPECT_EQ(ran, !c.refused);
        EXPECT_EQ(form->q_PropriedadeRural->active(), !c.refused);
        EXPECT_EQ(m_dialogs.pending(), 0u);
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    // The last dialog is the refusal of {10, 0}, the last refused case.
    ASSERT_FALSE(m_dialogs.calls().empty());
    EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
    EXPECT_EQ(m_dialogs.calls().back().caption, QStringLiteral("Intervalo inválido."));
}

TEST_F(ReportFormTest, ChoiceOfReportAndTheQueryOfTheRange)
{
    form->edtPecuaristaInicial->setValue(9002);
    form->edtPecuaristaFinal->setValue(9003);
    // The three reports in the order of the radio group's items.
    const report::Report *expected[] = {form->ppReport1.get(), form->ppReport2.get(), form->ppReport3.get()};
    for (int i = 0; i < 3; ++i) {
        form->rgImprimir->setItemIndex(i);
        report::Report *chosen = nullptr;
        // PreparaRelatorio returns a reference to the report chosen by the radio group. Its
        // address is compared with the expected one.
        ASSERT_TRUE(ui::guarded([&] { chosen = &form->PreparaRelatorio(); }));
        EXPECT_EQ(chosen, expected[i]);
        // Every report reads from the same query.
        EXPECT_EQ(chosen->dataSet(), form->q_PropriedadeRural);
    }
    // After the loop, the query holds the range 9002 to 9003, which gives two property rows.
    EXPECT_EQ(form->q_PropriedadeRural->recordCount(), 2);
}

TEST_F(ReportFormTest, F3SearchesTheRancherAndFillsTheEdit)
{
    // Builds the global search dialogs used by F3; they are freed again before the test ends.
    search::createSearchDialogs();
    // While the search is open, the reaction moves its query to the entity 9003 and presses OK, as
    // a user would.
    spy.reactions[QString::fromLatin1(F_PesquisaGlobal5->metaObject()->className())] = [](QDialog &) {
        ASSERT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("Entidade"), 9003));
        F_PesquisaGlobal5->B_OKClick();
    };
    // The same reaction is also kept under the dialog's object name, so the spy finds it by either
    // name.
    spy.reactions[F_PesquisaGlobal5->objectName()] = spy.reactions[QString::fromLatin1(
        F_PesquisaGlobal5->metaObject()->className())];
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edtPecuaristaFinal->setFocus();
    // F3 in the final edit opens the search once and copies the chosen code into the edit. The
    // label then shows that rancher's name.
    QTest::keyClick(form->edtPecuaristaFinal, Qt::Key_F3);
    EXPECT_EQ(spy.shown.size(), 1);
    EXPECT_EQ(form->edtPecuaristaFinal->value(), 9003);
    EXPECT_EQ(form->lbpecuaristafinal->text(), QStringLiteral("CARLOS EDUARDO NUNES"));
    form->hide();
    search::freeSearchDialogs();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportFormTest, VisualizaPreviewsAndImprimePrintsTheChosenReport)
{
    form->edtPecuaristaInicial->setValue(9001);
    form->edtPecuaristaFinal->setValue(9003);
    // Item 1 chooses ppReport2, the general and complementary data report.
    form->rgImprimir->setItemIndex(1);

    // Events are processed first so the preview has painted its page before an optional picture is
    // grabbed.
    spy.reactions[QStringLiteral("F_Preview")] = [](QDialog &preview) {
        QApplication::processEvents();
        const QByteArray keep = qgetenv("VORNA_TEST_PICTURES");
        if (!keep.isEmpty())
            preview.grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/preview.png"));
    };
    form->B_Visualiza->click();
    ASSERT_EQ(spy.shown, QStringList{QStringLiteral("F_Preview")}) << "no preview";
    EXPECT_TRUE(form->q_PropriedadeRural->active());
    // The preview leaves the report set to the screen device. Printing afterwards sets it to the
    // printer device.
    EXPECT_EQ(form->ppReport2->deviceType, report::DeviceType::Screen);

    // Printed through the printer dialog, here into a PDF file.
    m_dialogs.pdf = outputFile(QStringLiteral("impresso.pdf"));
    // The printer dialog stub accepts, and the print goes to the PDF path set just above.
    m_dialogs.answerPrinter(true);
    form->B_Imprime->click();
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_EQ(form->ppReport2->deviceType, report::DeviceType::Printer);
    const QString text = reporttest::pdfText(m_dialogs.pdf);
    // missingInOrder returns an empty string when every text is found in the given order. Here
    // that is the level-1 title followed by the properties of 9001 to 9003.
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares"),
                                                QStringLiteral("FAZENDA BOA VISTA"), QStringLiteral("SÍTIO RECANTO"),
                                                QStringLiteral("ESTÂNCIA TRÊS IRMÃOS")}),
              QString());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

// The letters that Alt takes to the visible controls of a window: "E&xportar" gives 'X'.
QStringList mnemonics(QWidget &window)
{
    QStringList letters;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Controls hidden inside the window take no Alt key, so they are left out.
        if (!w->isVisibleTo(&window))
            continue;
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            text = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            text = box->title();
        const QString mnemonic = QKeySequence::mnemonic(text).toString();
        if (!mnemonic.isEmpty())
            letters << mnemonic;
    }
    return letters;
}

TEST_F(ReportFormTest, ExportarOpensTheExportDialogOverTheChosenReportByItsOwnAltKey)
{
    // The dispatcher changes the captions of the open form when the active language changes.
    ui::LanguageDispatcher dispatcher;
    form->edtPecuaristaInicial->setValue(9001);
    form->edtPecuaristaFinal->setValue(9003);
    // Item 2 chooses ppReport3, the report with all the information.
    form->rgImprimir->setItemIndex(2);
    form->show();

    const QString xlsx = outputFile(QStringLiteral("propriedades.xlsx"));
    // Given without an extension; the PDF is read back further down as this path plus ".pdf".
    const QString pdf = outputFile(QStringLiteral("propriedades"));
    bool handedOver = false;
    bool exported = false;
    // The reaction runs at every showing of the dialog. It checks each time that the form handed
    // over its query and the chosen report, but it exports only once.
    spy.reactions[QStringLiteral("F_RelatorioExportar")] = [&](QDialog &d) {
        auto &dialog = static_cast<TF_RelatorioExportar &>(d);
        handedOver = dialog.Q_Registro == form->q_PropriedadeRural && dialog.ppRelatorio == form->ppReport3.get();
        // std::exchange returns the old value: false on the first showing, which goes on to
        // export, and true on every later showing, which returns at once.
        if (std::exchange(exported, true))
            return;
        // Both formats, from one showing of the dialog.
        dialog.caminho->setText(xlsx);
        // The spreadsheet is exported first. The question about viewing it gets No, so nothing
        // opens.
        m_dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
        dialog.B_Localiza->click();
        // Index 1 of the format list switches the export to PDF for the second path.
        dialog.cxComboFormaExportar->setCurrentIndex(1);
        dialog.caminho->setText(pdf);
        m_dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Relatório exportado com sucesso"));
        dialog.B_Localiza->click();
    };

    struct Language {
        int language;
        const char *caption;
        Qt::Key key;
    };
    // Portuguese and Spanish share "E&xportar" with Alt+X, while English uses "Exp&ort" with
    // Alt+O.
    for (const Language &l : {Language{ui::LanguageDispatcher::Portuguese, "E&xportar", Qt::Key_X},
                              Language{ui::LanguageDispatcher::Spanish, "E&xportar", Qt::Key_X},
                              Language{ui::LanguageDispatcher::English, "Exp&ort", Qt::Key_O}}) {
        SCOPED_TRACE(l.language);
        dispatcher.setActiveLanguage(l.language);
        EXPECT_EQ(form->B_Exportar->text(), QString::fromUtf8(l.caption));
        EXPECT_TRUE(form->B_Exportar->isVisible());
        const QStringList letters = mnemonics(*form);
        // Exactly one visible control may take the letter; otherwise Alt would go to whichever
        // control comes first.
        EXPECT_EQ(letters.count(QKeySequence(Qt::ALT | l.key).toString()), 1) << letters.join(u' ').toStdString();
        spy.shown.clear();
        handedOver = false;
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Alt plus the letter goes to the form itself, not to a control.
        QTest::keyClick(form.get(), l.key, Qt::AltModifier);
        // The button shows itself pressed for a moment before the click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spy.shown.isEmpty(); }));
        EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_RelatorioExportar")});
        EXPECT_TRUE(handedOver) << "the rows of the report's query and the report chosen";
    }
    // Leaves the dispatcher on Portuguese once all three languages have been tried.
    dispatcher.setActiveLanguage(ui::LanguageDispatcher::Portuguese);
    EXPECT_EQ(m_dialogs.pending(), 0u);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();

    // The spreadsheet holds the properties of the range; the PDF is the report chosen.
    const QString sheet = QString::fromUtf8(
        reporttest::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")}));
    for (const char *nome : {"FAZENDA SANTA LUZIA", "FAZENDA BOA VISTA", "SÍTIO RECANTO", "ESTÂNCIA TRÊS IRMÃOS"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(nome))) << nome;
    // This property is outside the chosen range, so it must not be in the sheet.
    EXPECT_FALSE(sheet.contains(QStringLiteral("FAZENDA ESQUECIDA")));
    // The export dialog added ".pdf" to the path given without an extension.
    const QString text = reporttest::pdfText(pdf + QStringLiteral(".pdf"));
    EXPECT_EQ(reporttest::missingInOrder(text, {QStringLiteral("Propriedades Rurais - Todas as Informações"),
                                                QStringLiteral("FAZENDA BOA VISTA"), QStringLiteral("Curral de Apartação:")}),
              QString());
    form->hide();
}

} // namespace
