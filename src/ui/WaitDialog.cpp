#include "ui/WaitDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

WaitDialog::WaitDialog(QString text, QString objectName)
    : m_text(std::move(text))
    , m_objectName(std::move(objectName))
{
}

WaitDialog::~WaitDialog()
{
    if (m_dialog || m_cursorSet)
        waitEnded();
}

void WaitDialog::waitStarted()
{
    m_cancelled = false;
    // Without a widget application (a program without windows) the statement just waits.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QWidget *over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    auto *dialog = new QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setObjectName(m_objectName);
    dialog->setWindowTitle(m_text);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(dialog);
    auto *texto = new QLabel(m_text, dialog);
    texto->setObjectName(QStringLiteral("Label_Aguardando"));
    layout->addWidget(texto);
    auto *barra = new QProgressBar(dialog);
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    layout->addWidget(barra);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    cancelar->setAutoDefault(false);
    layout->addWidget(cancelar, 0, Qt::AlignRight);
    // Cancelling once is enough: the server is asked, and the dialog goes when it answers.
    auto cancel = [this, cancelar, texto] {
        if (m_cancelled)
            return;
        m_cancelled = true;
        cancelar->setEnabled(false);
        texto->setText(QStringLiteral("Cancelando..."));
        if (m_onCancel)
            m_onCancel();
    };
    QObject::connect(cancelar, &QPushButton::clicked, dialog, cancel);
    // Esc (or closing the window) cancels as the button does; the dialog stays until the end.
    QObject::connect(dialog, &QDialog::rejected, dialog, [dialog, cancel] {
        cancel();
        dialog->show();
    });
    // Wide enough for its title too, which the window manager would cut otherwise.
    dialog->setMinimumWidth(std::max(320, dialog->fontMetrics().horizontalAdvance(m_text) + 160));
    // An action under the hourglass: the dialog's button takes the ordinary arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_cursorSet = true;
    m_dialog = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool WaitDialog::waitGoesOn()
{
    if (m_dialog)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_cancelled;
}

void WaitDialog::waitEnded()
{
    delete m_dialog.data();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

} // namespace ui
