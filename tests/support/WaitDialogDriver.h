#pragma once
// Plays the clerk in front of the wait dialog of a call to an outside service (objectName
// "F_AguardaServico"). While it lives, a timer of the interface thread looks for the dialog
// every few milliseconds; while the dialog is up it counts its own ticks and the repaints of the
// window it watches (asking for one at every tick), notes what the dialog says, and once it has
// seen `ticks` ticks and `repaints` repaints presses "Cancelar", when told to.
//
//     vorna::test::WaitDialogDriver clerk(form);
//     form->btnIntegracaoNicePlanet->click();    // a slow service
//     EXPECT_TRUE(clerk.cancelled());
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace vorna::test {

class WaitDialogDriver : public QObject {
public:
    explicit WaitDialogDriver(QWidget *watched = nullptr, bool cancel = true, int ticks = 3, int repaints = 2)
        : m_watched(watched)
        , m_cancel(cancel)
        , m_ticks(ticks)
        , m_repaints(watched ? repaints : 0)
    {
        if (watched)
            watched->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(10);
    }
    ~WaitDialogDriver() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

    // What the dialog said; whether it was application modal and the active modal window.
    QString text() const { return m_text; }
    bool modal() const { return m_modal; }
    int dialogsShown() const { return m_shown; }
    // Ticks of the timer and repaints of the watched window while the dialog was up.
    int ticksSeen() const { return m_ticksSeen; }
    int repaintsSeen() const { return m_repaintsSeen; }
    bool cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint && m_current)
            ++m_repaintsSeen;
        return false;
    }

private:
    void look()
    {
        QDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("F_AguardaServico") && w->isVisible())
                dialog = qobject_cast<QDialog *>(w);
        }
        if (!dialog) {
            m_current = nullptr;
            return;
        }
        if (m_current != dialog) {
            m_current = dialog;
            ++m_shown;
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("Label_Aguardando")))
                m_text = label->text();
            m_modal = dialog->windowModality() == Qt::ApplicationModal
                && QApplication::activeModalWidget() == dialog;
        }
        ++m_ticksSeen;
        if (m_watched)
            m_watched->update();
        auto *cancelar = dialog->findChild<QPushButton *>(QStringLiteral("B_Cancelar"));
        if (m_cancel && !m_cancelled && cancelar && cancelar->isEnabled() && m_ticksSeen >= m_ticks
            && m_repaintsSeen >= m_repaints) {
            cancelar->click();
            m_cancelled = true;
        }
    }

    QPointer<QWidget> m_watched;
    bool m_cancel;
    int m_ticks;
    int m_repaints;
    QTimer m_timer;
    QPointer<QDialog> m_current;
    QString m_text;
    bool m_modal = false;
    int m_shown = 0;
    int m_ticksSeen = 0;
    int m_repaintsSeen = 0;
    bool m_cancelled = false;
};

} // namespace vorna::test
