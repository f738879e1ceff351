#include "ui/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

#include <array>
#include <vector>
#include <utility>

namespace ui {

namespace {

Dialogs *installedDialogs = nullptr;

// The buttons in the order a message box lays them out.
constexpr std::array<MsgButton, 11> buttonOrder{
    MsgButton::Yes,    MsgButton::No,    MsgButton::OK,      MsgButton::Cancel,
    MsgButton::Abort,  MsgButton::Retry, MsgButton::Ignore,  MsgButton::All,
    MsgButton::NoToAll, MsgButton::YesToAll, MsgButton::Help};

QMessageBox::ButtonRole roleOf(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes:
    case MsgButton::All:
    case MsgButton::YesToAll:
        return QMessageBox::YesRole;
    case MsgButton::No:
    case MsgButton::NoToAll:
        return QMessageBox::NoRole;
    case MsgButton::Cancel:
    case MsgButton::Abort:
        return QMessageBox::RejectRole;
    case MsgButton::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon iconOf(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    case MsgType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

// The window a dialog is asked from: the modal form above all, else the active window. It
// gets the keys back when the dialog closes: the window manager may hand them to another
// window of the application (the list under a report form shown without waiting), where the
// clerk's next keys would land.
class Asker {
public:
    Asker()
        : m_window(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow())
    {
    }
    ~Asker()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_window && m_window->isVisible() && (!modal || modal == m_window)
            && QApplication::activeWindow() != m_window)
            m_window->activateWindow();
    }
    Asker(const Asker &) = delete;
    Asker &operator=(const Asker &) = delete;

    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

// A box with a short text is laid out narrower than its title, which the window manager
// then cuts ("Inf...ção"): the box is made wide enough for the whole title beside the title
// bar's icon and buttons. The title bar's font is the window manager's; a bold font a little
// larger than the box's stands for it.
void keepTitleWhole(QMessageBox &box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    // The title bar's icon and its minimise, maximise and close buttons, with their margins.
    constexpr int titleBarControls = 150;
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarControls;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

MsgButton escapeButton(MsgButtons buttons)
{
    for (MsgButton b : {MsgButton::Cancel, MsgButton::No, MsgButton::OK})
        if (buttons.testFlag(b))
            return b;
    for (MsgButton b : buttonOrder)
        if (buttons.testFlag(b))
            return b;
    return MsgButton::None;
}

namespace {

// The Portuguese caption of a button, which is also the source text of its translations.
const char *portugueseCaption(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Sim");
    case MsgButton::No: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Não");
    case MsgButton::OK: return QT_TRANSLATE_NOOP("ui::Dialogs", "OK");
    case MsgButton::Cancel: return QT_TRANSLATE_NOOP("ui::Dialogs", "Cancelar");
    case MsgButton::Abort: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Abortar");
    case MsgButton::Retry: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Repetir");
    case MsgButton::Ignore: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Ignorar");
    case MsgButton::All: return QT_TRANSLATE_NOOP("ui::Dialogs", "&Todos");
    case MsgButton::NoToAll: return QT_TRANSLATE_NOOP("ui::Dialogs", "N&ão para todos");
    case MsgButton::YesToAll: return QT_TRANSLATE_NOOP("ui::Dialogs", "Sim para t&odos");
    case MsgButton::Help: return QT_TRANSLATE_NOOP("ui::Dialogs", "A&juda");
    case MsgButton::None: break;
    }
    return "";
}

QString translated(const char *portuguese)
{
    return QCoreApplication::translate("ui::Dialogs", portuguese);
}

} // namespace

QString buttonCaption(MsgButton button)
{
    return translated(portugueseCaption(button));
}

QString messageTitle(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return translated(QT_TRANSLATE_NOOP("ui::Dialogs", "Aviso"));
    case MsgType::Error: return translated(QT_TRANSLATE_NOOP("ui::Dialogs", "Erro"));
    case MsgType::Information: return translated(QT_TRANSLATE_NOOP("ui::Dialogs", "Informação"));
    case MsgType::Confirmation: return translated(QT_TRANSLATE_NOOP("ui::Dialogs", "Confirmação"));
    case MsgType::Custom: break;
    }
    return applicationTitle();
}

Dialogs::~Dialogs() = default;

QString Dialogs::inputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    return inputQuery(caption, prompt, value) ? value : defaultValue;
}

Dialogs &Dialogs::current()
{
    static QtDialogs production;
    return installedDialogs ? *installedDialogs : production;
}

Dialogs *Dialogs::install(Dialogs *dialogs)
{
    return std::exchange(installedDialogs, dialogs);
}

MsgButton QtDialogs::messageDlg(const QString &text, MsgType type, MsgButtons buttons,
                                MsgButton defaultButton)
{
    return messageBox(messageTitle(type), text, type, buttons, defaultButton);
}

MsgButton QtDialogs::messageBox(const QString &title, const QString &text, MsgType type, MsgButtons buttons,
                                MsgButton defaultButton)
{
    if (!buttons)
        buttons = MsgButton::OK;
    const Asker asker;
    QMessageBox box(asker.window());
    box.setWindowTitle(title);
    box.setIcon(iconOf(type));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);

    std::vector<std::pair<QAbstractButton *, MsgButton>> added;
    for (MsgButton b : buttonOrder) {
        if (!buttons.testFlag(b))
            continue;
        QPushButton *pb = box.addButton(buttonCaption(b), roleOf(b));
        // Named in Portuguese whatever the language it speaks.
        pb->setObjectName(QString::fromUtf8(portugueseCaption(b)).remove(QLatin1Char('&')));
        added.emplace_back(pb, b);
    }
    const MsgButton esc = escapeButton(buttons);
    const MsgButton def = buttons.testFlag(defaultButton) ? defaultButton : added.front().second;
    for (const auto &[widget, b] : added) {
        if (b == esc)
            box.setEscapeButton(widget);
        if (b == def)
            box.setDefaultButton(static_cast<QPushButton *>(widget));
    }

    keepTitleWhole(box);
    box.exec();
    for (const auto &[widget, b] : added)
        if (widget == box.clickedButton())
            return b;
    return esc;
}

void QtDialogs::showMessage(const QString &text)
{
    messageDlg(text, MsgType::Custom, MsgButton::OK);
}

bool QtDialogs::inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    const Asker asker;
    QInputDialog dlg(asker.window());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(buttonCaption(MsgButton::OK));
    dlg.setCancelButtonText(buttonCaption(MsgButton::Cancel));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

namespace {

QString chooseFile(const QString &caption, const QString &filter, const QString &dir, bool save)
{
    const Asker asker;
    QFileDialog dlg(asker.window(), caption, dir, filter);
    // Qt's own dialog rather than the desktop's, so that it speaks the session's language
    // through Qt's translations (LanguageDispatcher), whatever the desktop's language.
    // Overwriting is confirmed by the caller when it matters.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

} // namespace

QString QtDialogs::openFileName(const QString &caption, const QString &filter, const QString &dir)
{
    return chooseFile(caption, filter, dir, false);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &filter, const QString &dir)
{
    return chooseFile(caption, filter, dir, true);
}

bool QtDialogs::printerDialog(QPrinter &printer)
{
    // Its texts, title included, come from Qt's translations in the session's language.
    const Asker asker;
    QPrintDialog dlg(&printer, asker.window());
    return dlg.exec() == QDialog::Accepted;
}

} // namespace ui
