#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vorna::test {

namespace {

const char *kindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return "message box";
    case ScriptedDialogs::Kind::ShowMessage: return "message";
    case ScriptedDialogs::Kind::Input: return "input box";
    case ScriptedDialogs::Kind::OpenFile: return "open-file chooser";
    case ScriptedDialogs::Kind::SaveFile: return "save-file chooser";
    case ScriptedDialogs::Kind::Printer: return "printer dialog";
    }
    return "dialog";
}

bool serves(ScriptedDialogs::Kind answer, ScriptedDialogs::Kind call)
{
    return answer == call
           || (answer == ScriptedDialogs::Kind::Message && call == ScriptedDialogs::Kind::ShowMessage);
}

} // namespace

ScriptedDialogs::ScriptedDialogs()
    : m_previous(ui::Dialogs::install(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::Dialogs::install(m_previous);
    for (const Answer &a : m_answers)
        ADD_FAILURE() << "Scripted answer never used: " << kindName(a.kind)
                      << (a.expectedText.isEmpty() ? "" : " expecting \"")
                      << a.expectedText.toStdString() << (a.expectedText.isEmpty() ? "" : "\"");
}

ScriptedDialogs &ScriptedDialogs::answerMessage(ui::MsgButton button, const QString &expectedText)
{
    m_answers.push_back({Kind::Message, expectedText, button, QString(), true});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerInput(const QString &value, const QString &expectedText)
{
    m_answers.push_back({Kind::Input, expectedText, ui::MsgButton::None, value, true});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::cancelInput(const QString &expectedText)
{
    m_answers.push_back({Kind::Input, expectedText, ui::MsgButton::None, QString(), false});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerOpenFile(const QString &path)
{
    m_answers.push_back({Kind::OpenFile, QString(), ui::MsgButton::None, path, !path.isEmpty()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerSaveFile(const QString &path)
{
    m_answers.push_back({Kind::SaveFile, QString(), ui::MsgButton::None, path, !path.isEmpty()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerPrinter(bool accepted)
{
    m_answers.push_back({Kind::Printer, QString(), ui::MsgButton::None, QString(), accepted});
    return *this;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Call &c : m_calls)
        result.append(c.text);
    return result;
}

const ScriptedDialogs::Answer *ScriptedDialogs::take(const Call &call)
{
    m_calls.push_back(call);
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected " << kindName(call.kind) << ": \"" << call.text.toStdString() << "\"";
        return nullptr;
    }
    m_current = m_answers.front();
    m_answers.pop_front();
    if (!serves(m_current.kind, call.kind)) {
        ADD_FAILURE() << "Scripted " << kindName(m_current.kind) << " answer given to a "
                      << kindName(call.kind) << ": \"" << call.text.toStdString() << "\"";
        return nullptr;
    }
    if (!m_current.expectedText.isEmpty() && !call.text.contains(m_current.expectedText)) {
        ADD_FAILURE() << "Expected a " << kindName(call.kind) << " saying \""
                      << m_current.expectedText.toStdString() << "\", got: \"" << call.text.toStdString() << "\"";
        return nullptr;
    }
    return &m_current;
}

ui::MsgButton ScriptedDialogs::messageDlg(const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                                          ui::MsgButton defaultButton)
{
    return messageBox(ui::messageTitle(type), text, type, buttons, defaultButton);
}

ui::MsgButton ScriptedDialogs::messageBox(const QString &title, const QString &text, ui::MsgType type,
                                          ui::MsgButtons buttons, ui::MsgButton defaultButton)
{
    const Answer *a = take({Kind::Message, text, title, type, buttons, defaultButton, QString()});
    if (!a)
        return ui::escapeButton(buttons);
    if (!buttons.testFlag(a->button)) {
        ADD_FAILURE() << "Scripted answer " << ui::buttonCaption(a->button).toStdString()
                      << " is not among the buttons of: \"" << text.toStdString() << "\"";
        return ui::escapeButton(buttons);
    }
    return a->button;
}

void ScriptedDialogs::showMessage(const QString &text)
{
    const Answer *a = take({Kind::ShowMessage, text, ui::messageTitle(ui::MsgType::Custom), ui::MsgType::Custom,
                            ui::MsgButton::OK, ui::MsgButton::None, QString()});
    if (a && a->button != ui::MsgButton::OK)
        ADD_FAILURE() << "A plain message only has OK: \"" << text.toStdString() << "\"";
}

bool ScriptedDialogs::inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    const Answer *a = take({Kind::Input, prompt, caption, ui::MsgType::Custom, {}, ui::MsgButton::None, value});
    if (!a || !a->accepted)
        return false;
    value = a->value;
    return true;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &filter, const QString &)
{
    const Answer *a = take({Kind::OpenFile, caption, QString(), ui::MsgType::Custom, {}, ui::MsgButton::None, filter});
    return a ? a->value : QString();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &filter, const QString &)
{
    const Answer *a = take({Kind::SaveFile, caption, QString(), ui::MsgType::Custom, {}, ui::MsgButton::None, filter});
    return a ? a->value : QString();
}

bool ScriptedDialogs::printerDialog(QPrinter &)
{
    const Answer *a = take({Kind::Printer, QString(), QString(), ui::MsgType::Custom, {}, ui::MsgButton::None, QString()});
    return a && a->accepted;
}

} // namespace vorna::test
