#pragma once
// A scripted ui::Dialogs for tests: it records every dialog the code under test opens
// and answers from a queue the test fills beforehand. A dialog with no answer waiting,
// an answer of the wrong kind, a message text other than the one expected, or an answer
// left over when the script ends fails the test, naming the dialog's text.
//
//     vorna::test::ScriptedDialogs dialogs;  // installed until destroyed
//     dialogs.answerMessage(ui::MsgButton::Yes, "Confirma a exclusão");
//     form.B_ExcluiClick();
//     EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Confirmation);
//     EXPECT_EQ(dialogs.calls().at(0).caption, "Confirmação");

// The support library is built beside the product rather than on it; the interface is
// reached by its path.
#include "../../src/ui/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vorna::test {

class ScriptedDialogs : public ui::Dialogs {
public:
    enum class Kind { Message, ShowMessage, Input, OpenFile, SaveFile, Printer };

    struct Call {
        Kind kind;
        QString text;     // message text, input prompt or chooser caption
        QString caption;  // window title: a message box's (else its type's), an input box's caption
        ui::MsgType type = ui::MsgType::Custom;
        ui::MsgButtons buttons;
        ui::MsgButton defaultButton = ui::MsgButton::None;
        QString value;    // input box initial value; chooser filter
    };

    // Installs itself as the current Dialogs; the destructor puts the previous one back.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Answers to the next dialogs, in order. A non-empty `expectedText` must be part of
    // the dialog's text. A message answer also serves showMessage (with OK).
    ScriptedDialogs &answerMessage(ui::MsgButton button = ui::MsgButton::OK,
                                   const QString &expectedText = QString());
    ScriptedDialogs &answerInput(const QString &value, const QString &expectedText = QString());
    ScriptedDialogs &cancelInput(const QString &expectedText = QString());
    ScriptedDialogs &answerOpenFile(const QString &path);  // empty: cancelled
    ScriptedDialogs &answerSaveFile(const QString &path);  // empty: cancelled
    ScriptedDialogs &answerPrinter(bool accepted);

    const std::vector<Call> &calls() const { return m_calls; }
    // The texts of all calls, in order.
    QStringList texts() const;
    // Answers not used yet.
    std::size_t pending() const { return m_answers.size(); }

    ui::MsgButton messageDlg(const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                             ui::MsgButton defaultButton = ui::MsgButton::None) override;
    ui::MsgButton messageBox(const QString &title, const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                             ui::MsgButton defaultButton = ui::MsgButton::None) override;
    void showMessage(const QString &text) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString openFileName(const QString &caption, const QString &filter, const QString &dir) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &dir) override;
    bool printerDialog(QPrinter &printer) override;

private:
    struct Answer {
        Kind kind;
        QString expectedText;
        ui::MsgButton button = ui::MsgButton::None;
        QString value;
        bool accepted = true;
    };

    // The answer for `call`, or nullptr after reporting the failure.
    const Answer *take(const Call &call);

    ui::Dialogs *m_previous;
    std::vector<Call> m_calls;
    std::deque<Answer> m_answers;
    Answer m_current;
};

} // namespace vorna::test
