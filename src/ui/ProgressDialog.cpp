#include "ui/ProgressDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

ProgressObserver *g_observer = nullptr;

std::chrono::milliseconds g_threshold{500};
std::chrono::milliseconds g_interval{50};

QString number(qint64 value)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(value);
}

} // namespace

ProgressObserver *setProgressObserver(ProgressObserver *observer)
{
    return std::exchange(g_observer, observer);
}

ProgressObserver *progressObserver()
{
    return g_observer;
}

std::chrono::milliseconds ProgressDialog::setDefaultThreshold(std::chrono::milliseconds threshold)
{
    return std::exchange(g_threshold, threshold);
}

std::chrono::milliseconds ProgressDialog::setDefaultInterval(std::chrono::milliseconds interval)
{
    return std::exchange(g_interval, interval);
}

QString ProgressDialog::textOf(ProgressUnit unit, qint64 done, qint64 total)
{
    switch (unit) {
    case ProgressUnit::Rows:
        if (total > 0)
            return QStringLiteral("%1 de %2 registros").arg(number(done), number(total));
        return done == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(number(done));
    case ProgressUnit::Pages:
        if (total > 0)
            return QStringLiteral("Página %1 de %2").arg(number(done), number(total));
        return QStringLiteral("Página %1").arg(number(done));
    case ProgressUnit::CountedPages:
        return QStringLiteral("Contando as páginas: %1").arg(number(done));
    }
    return QString();
}

ProgressDialog::ProgressDialog(const QString &texto)
    : m_texto(texto)
    , m_threshold(g_threshold)
    , m_interval(g_interval)
{
    // An outer scope already watches this work: it keeps doing so.
    if (g_observer)
        return;
    m_previous = setProgressObserver(this);
    m_installed = true;
    m_clock.start();
}

ProgressDialog::~ProgressDialog()
{
    if (m_installed)
        setProgressObserver(m_previous);
    delete m_dialog.data();
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void ProgressDialog::progress(ProgressUnit unit, qint64 done, qint64 total)
{
    if (m_cancelled)
        throw Cancelled();
    m_unit = unit;
    m_done = done;
    m_total = total;
    const qint64 now = m_clock.elapsed();
    if (!m_dialog) {
        if (now < m_threshold.count())
            return;
        // Without a widget application (a program without windows) the work just goes on.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            m_threshold = std::chrono::milliseconds::max();
            return;
        }
        show();
    } else if (now - m_lastEvents < m_interval.count()) {
        return;
    }
    refresh();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_lastEvents = m_clock.elapsed();
    if (m_cancelled)
        throw Cancelled();
}

void ProgressDialog::show()
{
    QWidget *over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    auto *dialog = new QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setObjectName(QStringLiteral("F_Progresso"));
    QString titulo = m_texto;
    while (titulo.endsWith(QLatin1Char('.')))
        titulo.chop(1);
    dialog->setWindowTitle(titulo);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(dialog);
    auto *texto = new QLabel(m_texto, dialog);
    texto->setObjectName(QStringLiteral("Label_Operacao"));
    layout->addWidget(texto);
    m_count = new QLabel(dialog);
    m_count->setObjectName(QStringLiteral("Label_Progresso"));
    layout->addWidget(m_count);
    m_bar = new QProgressBar(dialog);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    cancelar->setAutoDefault(false);
    layout->addWidget(cancelar, 0, Qt::AlignRight);
    QObject::connect(cancelar, &QPushButton::clicked, dialog, [this] { cancel(); });
    // Esc (or closing the window) cancels as the button does; the dialog goes with the work.
    QObject::connect(dialog, &QDialog::rejected, dialog, [this, dialog] {
        cancel();
        dialog->show();
    });
    dialog->setMinimumWidth(340);
    // The work runs under the hourglass: the dialog's button takes the ordinary arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_cursorSet = true;
    m_dialog = dialog;
    refresh();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ProgressDialog::cancel()
{
    m_cancelled = true;
    if (m_dialog) {
        if (auto *cancelar = m_dialog->findChild<QPushButton *>(QStringLiteral("B_Cancelar")))
            cancelar->setEnabled(false);
    }
}

void ProgressDialog::refresh()
{
    if (!m_dialog)
        return;
    m_count->setText(textOf(m_unit, m_done, m_total));
    if (m_total > 0 && m_unit != ProgressUnit::CountedPages) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::clamp<qint64>(m_done * 1000 / m_total, 0, 1000)));
    } else {
        // How much is left is not known: the bar only shows that the work goes on.
        m_bar->setRange(0, 0);
    }
}

} // namespace ui
