// The Dialogs interface: the production boxes speak Portuguese and map the button the user
// chooses (or Esc) to the right answer; the scripted double records and answers, and fails
// a test on any dialog it was not told about.
#include "ScriptedDialogs.h"
#include "ui/Dialogs.h"
#include "ui/LanguageDispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using ui::MsgButton;
using ui::MsgButtons;
using ui::MsgType;
using vorna::test::ScriptedDialogs;

namespace {

// Runs `inspect` on the message box once it is open, then lets it be answered by
// `answer` (which clicks or presses a key).
void whenBoxOpens(std::function<void(QMessageBox *)> inspect)
{
    QTimer::singleShot(0, [inspect] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box open";
        inspect(box);
    });
}

QStringList captionsOf(QMessageBox *box)
{
    QStringList captions;
    for (QAbstractButton *b : box->buttons())
        captions.append(b->text());
    captions.sort();
    return captions;
}

QAbstractButton *buttonWithCaption(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

TEST(QtDialogs, MessageBoxesHavePortugueseTitlesAndButtons)
{
    struct Case {
        MsgType type;
        MsgButtons buttons;
        const char *title;
        QStringList captions;
    };
    const Case cases[] = {
        {MsgType::Confirmation, MsgButton::Yes | MsgButton::No, "Confirmação", {"&Não", "&Sim"}},
        {MsgType::Warning, MsgButton::OK, "Aviso", {"OK"}},
        {MsgType::Error, MsgButton::OK, "Erro", {"OK"}},
        {MsgType::Information, MsgButton::OK | MsgButton::Cancel, "Informação", {"Cancelar", "OK"}},
        {MsgType::Confirmation, MsgButton::Abort | MsgButton::Retry | MsgButton::Ignore, "Confirmação",
         {"&Abortar", "&Ignorar", "&Repetir"}},
    };
    ui::QtDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QString title;
        QStringList captions;
        whenBoxOpens([&](QMessageBox *box) {
            title = box->windowTitle();
            captions = captionsOf(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialogs.messageDlg(QStringLiteral("texto"), c.type, c.buttons);
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(captions, expected);
    }
}

TEST(QtDialogs, TitlesAndButtonsSpeakTheSessionsLanguage)
{
    struct Case {
        int language;
        const char *title;
        QStringList captions;
        const char *no;
    };
    const Case cases[] = {
        {ui::LanguageDispatcher::Spanish, "Confirmación", {"&No", "&Sí", "Cancelar"}, "&No"},
        {ui::LanguageDispatcher::English, "Confirmation", {"&No", "&Yes", "Cancel"}, "&No"},
        {ui::LanguageDispatcher::Portuguese, "Confirmação", {"&Não", "&Sim", "Cancelar"}, "&Não"},
    };
    ui::LanguageDispatcher dispatcher;
    ui::QtDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        QString title;
        QStringList captions;
        QStringList names;
        whenBoxOpens([&](QMessageBox *box) {
            title = box->windowTitle();
            captions = captionsOf(box);
            for (QAbstractButton *b : box->buttons())
                names.append(b->objectName());
            names.sort();
            QAbstractButton *no = buttonWithCaption(box, QString::fromUtf8(c.no));
            ASSERT_NE(no, nullptr);
            no->click();
        });
        // The record form's save question.
        EXPECT_EQ(dialogs.messageDlg(QStringLiteral("Desea gravar el registro?"), MsgType::Confirmation,
                                     MsgButton::Yes | MsgButton::No | MsgButton::Cancel),
                  MsgButton::No);
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(captions, expected);
        // Found by the same names in every language.
        EXPECT_EQ(names, (QStringList{"Cancelar", "Não", "Sim"}));
        EXPECT_EQ(ui::messageTitle(MsgType::Confirmation), title);
    }
}

TEST(QtDialogs, ABoxIsWideEnoughForItsWholeTitle)
{
    ui::QtDialogs dialogs;
    const QString title = QStringLiteral(".:: Atualização dos Cadastros de Propriedades Concluída ::.");
    int width = 0;
    int titleWidth = 0;
    whenBoxOpens([&](QMessageBox *box) {
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialogs.messageBox(title, QStringLiteral("Ok."), MsgType::Information, MsgButton::OK);
    // Room for the title and the title bar's icon and buttons beside it.
    EXPECT_GT(width, titleWidth + 100);
}

TEST(QtDialogs, ATitledBoxShowsItsTitleWithTheIconAndButtonsOfItsType)
{
    ui::QtDialogs dialogs;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList captions;
    whenBoxOpens([&](QMessageBox *box) {
        title = box->windowTitle();
        icon = box->icon();
        captions = captionsOf(box);
        QAbstractButton *no = buttonWithCaption(box, QStringLiteral("&Não"));
        ASSERT_NE(no, nullptr);
        no->click();
    });
    EXPECT_EQ(dialogs.messageBox(QStringLiteral(".:: Processo Concluído ::."), QStringLiteral("Visualizar?"),
                                 MsgType::Confirmation, MsgButton::Yes | MsgButton::No),
              MsgButton::No);
    EXPECT_EQ(title, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
}

TEST(QtDialogs, ReturnsTheButtonClickedAndEscapeAnswersCancelElseNoElseOk)
{
    struct Case {
        MsgButtons buttons;
        const char *click;  // nullptr: press Esc
        MsgButton expected;
    };
    const Case cases[] = {
        {MsgButton::Yes | MsgButton::No, "&Sim", MsgButton::Yes},
        {MsgButton::Yes | MsgButton::No, "&Não", MsgButton::No},
        {MsgButton::Yes | MsgButton::No, nullptr, MsgButton::No},
        {MsgButton::Yes | MsgButton::No | MsgButton::Cancel, nullptr, MsgButton::Cancel},
        {MsgButton::OK, nullptr, MsgButton::OK},
        {MsgButton::Retry | MsgButton::Ignore, nullptr, MsgButton::Retry},
        {MsgButton::Retry | MsgButton::Ignore, "&Ignorar", MsgButton::Ignore},
    };
    ui::QtDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.click ? c.click : "Esc");
        whenBoxOpens([&](QMessageBox *box) {
            if (!c.click) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            QAbstractButton *b = buttonWithCaption(box, QString::fromUtf8(c.click));
            ASSERT_NE(b, nullptr);
            b->click();
        });
        EXPECT_EQ(dialogs.messageDlg(QStringLiteral("Confirma?"), MsgType::Confirmation, c.buttons), c.expected);
    }
}

TEST(QtDialogs, DefaultButtonIsTheOneAskedForElseTheFirst)
{
    ui::QtDialogs dialogs;
    for (auto [asked, expected] : {std::pair{MsgButton::No, MsgButton::No}, std::pair{MsgButton::None, MsgButton::Yes},
                                   std::pair{MsgButton::Cancel, MsgButton::Yes}}) {
        whenBoxOpens([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(dialogs.messageDlg(QStringLiteral("Excluir?"), MsgType::Confirmation,
                                     MsgButton::Yes | MsgButton::No, asked),
                  expected);
    }
}

TEST(QtDialogs, InstalledInstanceReplacesTheProductionOneUntilRemoved)
{
    ui::Dialogs &production = ui::Dialogs::current();
    {
        ScriptedDialogs scripted;
        EXPECT_EQ(&ui::Dialogs::current(), &scripted);
    }
    EXPECT_EQ(&ui::Dialogs::current(), &production);
}

TEST(ScriptedDialogs, RecordsEachCallAndAnswersInOrder)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(MsgButton::No, QStringLiteral("excluir"))
        .answerInput(QStringLiteral("42"))
        .cancelInput()
        .answerMessage()
        .answerSaveFile(QStringLiteral("/tmp/lista.xls"))
        .answerPrinter(false);

    ui::Dialogs &d = ui::Dialogs::current();
    EXPECT_EQ(d.messageDlg(QStringLiteral("Deseja excluir o registro?"), MsgType::Confirmation,
                           MsgButton::Yes | MsgButton::No, MsgButton::No),
              MsgButton::No);
    QString value = QStringLiteral("1");
    EXPECT_TRUE(d.inputQuery(QStringLiteral("Página"), QStringLiteral("Ir para"), value));
    EXPECT_EQ(value, QStringLiteral("42"));
    EXPECT_EQ(d.inputBox(QStringLiteral("Código"), QStringLiteral("Informe"), QStringLiteral("7")),
              QStringLiteral("7"));
    d.showMessage(QStringLiteral("Concluído"));
    EXPECT_EQ(d.saveFileName(QStringLiteral("Salvar"), QStringLiteral("Planilhas (*.xls)"), QString()),
              QStringLiteral("/tmp/lista.xls"));

    EXPECT_EQ(dialogs.pending(), 1u);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Deseja excluir o registro?"), QStringLiteral("Ir para"),
                                            QStringLiteral("Informe"), QStringLiteral("Concluído"),
                                            QStringLiteral("Salvar")}));
    const auto &first = dialogs.calls().front();
    EXPECT_EQ(first.kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(first.type, MsgType::Confirmation);
    EXPECT_EQ(first.buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_EQ(first.defaultButton, MsgButton::No);
    EXPECT_EQ(dialogs.calls().at(3).kind, ScriptedDialogs::Kind::ShowMessage);

    QPrinter printer;
    EXPECT_FALSE(d.printerDialog(printer));
}

TEST(ScriptedDialogs, RecordsTheTitleAMessageBoxShows)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(MsgButton::OK, QStringLiteral("Código"))
        .answerMessage(MsgButton::OK, QStringLiteral("Inscrição"));
    ui::Dialogs &d = ui::Dialogs::current();
    d.messageDlg(QStringLiteral("Código inválido"), MsgType::Warning, MsgButton::OK);
    EXPECT_EQ(d.messageBox(QStringLiteral("Atenção"), QStringLiteral("Inscrição inválida"), MsgType::Error,
                           MsgButton::OK),
              MsgButton::OK);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls().at(0).caption, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs.calls().at(1).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.calls().at(1).kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dialogs.calls().at(1).type, MsgType::Error);
}

TEST(ScriptedDialogs, FailsTheTestOnAnyDialogItWasNotToldAbout)
{
    // Each of these is a fault in the code under test (or in the script) that must not
    // pass silently; the failure names the dialog's text.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            ui::Dialogs::current().showMessage(QStringLiteral("Registro gravado"));
        },
        "Registro gravado");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerInput(QStringLiteral("x"));
            ui::Dialogs::current().messageDlg(QStringLiteral("Excluir?"), MsgType::Confirmation,
                                              MsgButton::Yes | MsgButton::No);
        },
        "Scripted input box answer given to a message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerMessage(MsgButton::OK, QStringLiteral("gravado"));
            ui::Dialogs::current().messageDlg(QStringLiteral("Erro ao gravar"), MsgType::Error, MsgButton::OK);
        },
        "Erro ao gravar");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerMessage(MsgButton::Yes);
            ui::Dialogs::current().messageDlg(QStringLiteral("Aviso"), MsgType::Warning, MsgButton::OK);
        },
        "not among the buttons");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerMessage(MsgButton::Yes, QStringLiteral("Confirma"));
        },
        "never used");
}

// A form shown without waiting (the property report over the list) asks something; as its box
// closes, the window manager hands the keys to the list: the form that asked takes them back.
TEST(QtDialogs, TheWindowThatAskedHasTheKeysAfterTheBox)
{
    QWidget list;
    list.setWindowTitle(QStringLiteral("list"));
    QDialog form(&list);
    form.setWindowTitle(QStringLiteral("form"));
    list.show();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const bool input : {false, true}) {
        SCOPED_TRACE(input ? "input box" : "message box");
        QTimer::singleShot(0, [&list] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QObject::connect(qobject_cast<QDialog *>(box), &QDialog::finished, &list, [&list] {
                QApplication::setActiveWindow(&list);
            });
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QString value;
        if (input)
            ui::Dialogs::current().inputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "), value);
        else
            ui::Dialogs::current().messageDlg(QStringLiteral("Intervalo inválido."), MsgType::Warning, MsgButton::OK);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::activeWindow(), &form);
    }
}
