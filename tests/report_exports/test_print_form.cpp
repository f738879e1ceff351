// The print form itself: its tool bar and texts, the click guard, and opening a saved
// spreadsheet with the desktop's program.
#include "ExportsSupport.h"

#include "report/Report.h"
#include "report/TF_Preview.h"
#include "report/TF_Print_Form5.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolBarStyle.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using exportstest::ScriptedOpener;
using vorna::test::ScriptedDialogs;

namespace {

// A report screen as the derived forms make them: one parameter edit, and handlers that
// note what ran and can click again or fail while they run.
class ReportScreen : public TF_Print_Form5 {
public:
    ReportScreen()
    {
        // The edit is parented to clientArea() and placed under a QVBoxLayout there, so a test can
        // later reach that same layout through clientArea()->layout() and add more fields to it.
        edit = new QLineEdit(clientArea());
        edit->setObjectName(QStringLiteral("edtParametro"));
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(edit);
        // Logging "exit" on editingFinished lets a test see, in the log's order, whether pending
        // typing was committed before a report handler ran. Using the edit as the context object
        // ties the connection to the edit's lifetime.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { log << QStringLiteral("exit"); });
    }

    // Both overrides go through run() with a distinct name, so the log records which handler ran
    // and in what order.
    void B_VisualizaClick(QObject *sender) override { run(QStringLiteral("visualiza"), sender); }
    void B_ImprimeClick(QObject *sender) override { run(QStringLiteral("imprime"), sender); }

    // Both buttons through one handler, told apart by the sender.
    void bindBothToVisualiza()
    {
        // With this set, a click on B_Imprime reaches B_VisualizaClick with B_Imprime as its
        // sender, so the log shows "visualiza" for both buttons while senders still tells them
        // apart.
        EventoImprimeFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    }

    // Owned by the form through clientArea(), so the test never deletes it.
    QLineEdit *edit;
    // Names in the order they ran: "exit" from the edit, or a handler's name from run().
    QStringList log;
    // Only run() appends here, so entries match the handler names in log but not the "exit"
    // entries.
    QList<QObject *> senders;
    bool clickAgain = false;
    bool fail = false;
    // The value of botaoClicado() seen inside a handler; the guard tests expect it to be true
    // while a report runs and false once the click has returned.
    bool runningSeen = false;

private:
    // The name is logged before the nested clicks and before the throw. A nested click that got
    // through would add a second entry, and a failing run still leaves its name in the log ahead
    // of the error.
    void run(const QString &name, QObject *sender)
    {
        log << name;
        senders << sender;
        runningSeen = botaoClicado();
        if (clickAgain) {
            // While this report runs: a nested loop lets the user click either button.
            B_Imprime->click();
            B_Visualiza->click();
        }
        if (fail)
            throw std::runtime_error("falha do relatório");
    }
};

// Routes exceptions that reach the UI's handler into errors, so a test can check what was reported
// instead of a dialog appearing.
class PrintForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setExceptionHandler hands back the handler it replaces; keeping it lets TearDown put it
        // back, so each test's capture ends with that test.
        previous = ui::setExceptionHandler([this](const std::exception &e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override { ui::setExceptionHandler(previous); }

    QStringList errors;
    ui::ExceptionHandler previous;
};

} // namespace

TEST_F(PrintForm, ToolBarAndWindow)
{
    TF_Print_Form5 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    struct Button {
        const char *name;
        const char *caption;
        const char *hint;
        bool visible;
    };
    // B_Exportar and B_Envia exist from the start but are hidden; the other three are shown.
    for (const Button &b : {Button{"B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", true},
                            Button{"B_Imprime", "&Imprime", "Imprimir o relatório", true},
                            Button{"B_Exportar", "E&xportar", "Exportar", false},
                            Button{"B_Envia", "&Envia", "Enviar E-mail", false},
                            Button{"B_Sair", "&Sair", "Fechar a janela", true}}) {
        // Buttons are found by object name; a missing one stops the test here instead of
        // dereferencing null below.
        auto *button = form.findChild<QAbstractButton *>(QString::fromLatin1(b.name));
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint)) << b.name;
        // isHidden() reads the button's own hidden flag, which holds before the form is shown;
        // isVisible() would be false for every button at this point.
        EXPECT_EQ(!button->isHidden(), b.visible) << b.name;
        EXPECT_EQ(button->size(), QSize(ui::toolbar::ButtonWidth, ui::toolbar::ButtonHeight)) << b.name;
    }
    // Only its presence is checked.
    EXPECT_TRUE(form.findChild<QWidget *>(QStringLiteral("ToolButton1")));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The size is read after exposure so the window system has applied it; equal minimum and
    // maximum sizes mean the form cannot be resized.
    EXPECT_EQ(form.size(), QSize(481, 199));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "single border";
    // The picture is only written to disk; nothing is compared against it.
    form.grab().save(QStringLiteral("/tmp/print-form5.png"));

    // B_Sair hides the form, as the next check requires.
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintForm, TextsFollowTheLanguage)
{
    ui::LanguageDispatcher dispatcher;
    // One form is kept through all three languages, so each setActiveLanguage must retranslate a
    // form that already exists.
    TF_Print_Form5 form;
    struct Texts {
        int language;
        const char *caption, *visualiza, *imprime, *sair, *hintVisualiza, *hintSair;
    };
    for (const Texts &t : {Texts{ui::LanguageDispatcher::Spanish, "Reporte", "&Ver", "&Imprime", "&Salir",
                                 "Vea el informe en video", "Cierre la ventana"},
                           Texts{ui::LanguageDispatcher::English, "Report", "&View", "&Print", "E&xit",
                                 "View the report on video", "Close the window"},
                           Texts{ui::LanguageDispatcher::Portuguese, "Relatorio", "&Visualiza", "&Imprime", "&Sair",
                                 "Exibir o relatório em vídeo", "Fechar a janela"}}) {
        // Tags any failure with the language's number, since the same checks run three times.
        SCOPED_TRACE(t.language);
        dispatcher.setActiveLanguage(t.language);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(t.caption));
        EXPECT_EQ(form.B_Visualiza->text(), QString::fromUtf8(t.visualiza));
        EXPECT_EQ(form.B_Imprime->text(), QString::fromUtf8(t.imprime));
        EXPECT_EQ(form.B_Sair->text(), QString::fromUtf8(t.sair));
        EXPECT_EQ(form.B_Visualiza->toolTip(), QString::fromUtf8(t.hintVisualiza));
        EXPECT_EQ(form.B_Sair->toolTip(), QString::fromUtf8(t.hintSair));
    }
}

TEST_F(PrintForm, ASecondClickWhileAReportRunsDoesNothing)
{
    ReportScreen form;
    // The handler will click both buttons again while it is still running.
    form.clickAgain = true;
    form.B_Imprime->click();
    EXPECT_EQ(form.log, QStringList{QStringLiteral("imprime")});
    EXPECT_TRUE(form.runningSeen);
    // Once the outer click returns, the guard is released.
    EXPECT_FALSE(form.botaoClicado());
    // A swallowed click reports nothing through the exception handler.
    EXPECT_TRUE(errors.isEmpty()) << "the second click ends silently";

    // Once the report has finished, the buttons work again.
    form.clickAgain = false;
    // The same form, after the first report has ended, so this shows the guard does not stay set.
    form.B_Visualiza->click();
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("imprime"), QStringLiteral("visualiza")}));
}

TEST_F(PrintForm, AFailedReportFreesTheButtons)
{
    ReportScreen form;
    form.fail = true;
    // The handler logs its name and then throws; the exception goes to the handler installed by
    // the fixture, not out of click().
    form.B_Visualiza->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("falha do relatório")});
    // A failed report still releases the guard, so the next click below runs its handler.
    EXPECT_FALSE(form.botaoClicado());
    form.fail = false;
    form.B_Imprime->click();
    EXPECT_EQ(form.log.last(), QStringLiteral("imprime"));
}

TEST_F(PrintForm, OneHandlerForBothButtonsKnowsTheSender)
{
    ReportScreen form;
    form.bindBothToVisualiza();
    // Imprime is clicked first, so senders must list B_Imprime before B_Visualiza.
    form.B_Imprime->click();
    form.B_Visualiza->click();
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("visualiza"), QStringLiteral("visualiza")}));
    EXPECT_EQ(form.senders, (QList<QObject *>{form.B_Imprime, form.B_Visualiza}));
}

TEST_F(PrintForm, PendingTypingIsCommittedBeforeTheReport)
{
    ReportScreen form;
    form.show();
    form.activateWindow();
    // Focus, and so editingFinished, only behave as for a real user once the window is active;
    // being exposed is not enough.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edit->setFocus();
    QTest::keyClicks(form.edit, QStringLiteral("123"));
    ASSERT_TRUE(form.edit->hasFocus());

    // The pending "123" has not been committed yet; the click must commit it before the handler
    // runs.
    form.B_Visualiza->click();
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("exit"), QStringLiteral("visualiza")}));
    // The edit loses focus, which is what makes editingFinished fire and log "exit" ahead of
    // "visualiza".
    EXPECT_FALSE(form.edit->hasFocus());
}

TEST_F(PrintForm, EnterMovesToTheNextFieldAndEscStays)
{
    ReportScreen form;
    // Added to the layout that ReportScreen's constructor made, so it comes after the first edit
    // in the layout and in focus order.
    auto *second = new QLineEdit(form.clientArea());
    form.clientArea()->layout()->addWidget(second);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edit->setFocus();
    // Return on the first edit should act like Tab and move focus on.
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(form.isVisible()) << "Enter does not close the form";
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "nor does Esc: the form has no cancel button";
}

TEST_F(PrintForm, OpeningASavedSpreadsheet)
{
    const QString aviso = QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se "
                                         "algum destes softwares estão instalado!");
    {
        ScriptedDialogs dialogs;
        ScriptedOpener opener(true);
        // AbrePlanilha is static: no form is needed to open a saved file.
        TF_Print_Form5::AbrePlanilha(QStringLiteral("/tmp/planilha.xlsx"));
        EXPECT_EQ(opener.opened, QStringList{QStringLiteral("/tmp/planilha.xlsx")});
        // A successful open shows no dialog at all.
        EXPECT_TRUE(dialogs.calls().empty());
    }
    {
        ScriptedDialogs dialogs;
        // Scripts the warning's text and answer; calls() then records what was actually shown, for
        // the checks below.
        dialogs.answerMessage(ui::MsgButton::OK, aviso);
        // This opener fails, which makes AbrePlanilha fall back to the warning.
        ScriptedOpener opener(false);
        TF_Print_Form5::AbrePlanilha(QStringLiteral("/tmp/planilha.xlsx"));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().at(0).text, aviso);
        EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Warning);
        EXPECT_EQ(dialogs.calls().at(0).caption, QStringLiteral(".:: Advertência ::."));
    }
}

namespace {

// A report screen that previews a one-line report from "&Visualiza".
class PreviewScreen : public TF_Print_Form5 {
public:
    // One label in the detail band gives the preview something to show.
    PreviewScreen() { relatorio.detail()->addLabel({0, 0, 80, 6}, QStringLiteral("Relação de teste")); }
    void B_VisualizaClick(QObject *sender) override
    {
        // Counted on entry, so if a nested click reached this handler during the preview, previews
        // would end above 1.
        ++previews;
        // Preview shows a modal preview and does not return until it is closed.
        Preview(sender, relatorio);
    }
    report::Report relatorio;
    int previews = 0;
};

} // namespace

TEST_F(PrintForm, PreviewShowsTheReportAndHoldsTheButtonsMeanwhile)
{
    PreviewScreen form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bool shown = false;
    bool clicked = false;
    // Every preview that shows is closed, so that one opened against the guard fails the
    // test instead of waiting for the user.
    QTimer poll;
    // The click below blocks inside the preview's modal loop, so only a timer firing in that loop
    // can act on the preview and then close it.
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        // Null on the ticks before the preview is up, and on any tick when no modal window is
        // active.
        auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        shown = preview->isVisible();
        // std::exchange sets clicked and returns its old value, so the nested clicks happen on the
        // first tick that finds a preview and never again.
        if (!std::exchange(clicked, true)) {
            // The preview's own loop runs: another click on the print form does nothing.
            form.B_Visualiza->click();
            form.B_Imprime->click();
        }
        // Every preview found is closed, including one a nested click might have opened, so a hole
        // in the guard shows up as previews == 2 and not as a hang.
        preview->B_Sair->click();
    });
    // Started before the click because the click does not return until the preview closes.
    poll.start(10);
    form.B_Visualiza->click();

    EXPECT_TRUE(shown);
    EXPECT_EQ(form.previews, 1);
    // The guard is released once the preview has returned.
    EXPECT_FALSE(form.botaoClicado());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // topLevelWidgets() lists hidden windows too, so this passes only if the preview was destroyed
    // and not merely closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TF_Preview *>(w)) << "the preview window is released";
}
