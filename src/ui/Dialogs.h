#pragma once
// The one way the library talks to the user through a dialog: message boxes,
// confirmations, input boxes, file choosers and the printer dialog.
//
// Screens never create a QMessageBox, QInputDialog, QFileDialog or QPrintDialog
// themselves; they call Dialogs::current(). The production implementation shows message
// and input boxes whose titles and buttons speak the session's language (Portuguese,
// Spanish or English, through the language dispatcher's translation; the message is the
// caller's text as given), a box never narrower than its title, and Qt's file chooser and
// printer dialog in the session's language (Qt's own translations, which the dispatcher
// installs); tests install a scripted double that records every call and answers from a
// queue.
//
// This header depends on Qt only, so that test support code can include it on its own.

#include <QFlags>
#include <QString>

class QPrinter;

namespace ui {

// The kind of a message box, which decides its icon and, unless one is given, its title.
enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// The buttons of a message box; a message box returns the one the user chose.
enum class MsgButton : unsigned {
    None = 0,
    Yes = 0x1,
    No = 0x2,
    OK = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)

// The button Esc (or closing the box) answers with: Cancel if offered, else No, else OK,
// else the first button offered.
MsgButton escapeButton(MsgButtons buttons);

// The caption of a button in the session's language ("&Sim", "&Não", "OK", "Cancelar", ...
// in Portuguese). The production boxes name their buttons (objectName) by the Portuguese
// caption without its "&" ("Sim", "Não"), whatever the language.
QString buttonCaption(MsgButton button);

// The title of a message box of that type in the session's language ("Aviso", "Erro",
// "Informação", "Confirmação" in Portuguese); Custom boxes carry the application's name.
QString messageTitle(MsgType type);

class Dialogs {
public:
    virtual ~Dialogs();

    // A message box with the given buttons; returns the button chosen, or
    // escapeButton(buttons) when the box is closed without a choice. `defaultButton`
    // (when offered) has the focus; otherwise the first button offered has it.
    virtual MsgButton messageDlg(const QString &text, MsgType type, MsgButtons buttons,
                                 MsgButton defaultButton = MsgButton::None) = 0;

    // A message box with its own title in place of the standard title of its type; the
    // type still decides the icon. Buttons and answer as in messageDlg.
    virtual MsgButton messageBox(const QString &title, const QString &text, MsgType type, MsgButtons buttons,
                                 MsgButton defaultButton = MsgButton::None) = 0;

    // A plain box with the text and an OK button, titled with the application's name.
    virtual void showMessage(const QString &text) = 0;

    // An input box: `value` is the initial text and, when the user confirms, the
    // answer. Returns false (and leaves `value` alone) when the user cancels.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString &value) = 0;

    // File choosers. `filter` is in Qt's form: "Planilhas (*.xls *.xlsx);;Todos (*)".
    // `dir` is the starting folder or file. Return the chosen path, or an empty string
    // when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &filter,
                                 const QString &dir = QString()) = 0;
    virtual QString saveFileName(const QString &caption, const QString &filter,
                                 const QString &dir = QString()) = 0;

    // The printer selection dialog over `printer`; true when the user confirms (the
    // printer then carries the choices).
    virtual bool printerDialog(QPrinter &printer) = 0;

    // The input box that returns the answer, or `defaultValue` when cancelled.
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultValue);

    // The process-wide instance: the one installed last, or the production one.
    static Dialogs &current();

    // Makes `dialogs` the current instance (nullptr: back to the production one) and
    // returns the previous one. The caller keeps ownership.
    static Dialogs *install(Dialogs *dialogs);
};

// The production implementation on Qt's dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    MsgButton messageDlg(const QString &text, MsgType type, MsgButtons buttons,
                         MsgButton defaultButton = MsgButton::None) override;
    MsgButton messageBox(const QString &title, const QString &text, MsgType type, MsgButtons buttons,
                         MsgButton defaultButton = MsgButton::None) override;
    void showMessage(const QString &text) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString openFileName(const QString &caption, const QString &filter, const QString &dir) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &dir) override;
    bool printerDialog(QPrinter &printer) override;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::MsgButtons)
