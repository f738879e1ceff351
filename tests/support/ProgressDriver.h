#pragma once
// Plays the user in front of the progress dialog of long work. While it lives, progress
// dialogs show at the first step and let the interface run at every step (the work of a test
// is short); it notes what the dialog says each time the interface runs, and, when told to,
// presses "Cancelar" once the dialog has shown that many steps.
//
//     vorna::test::ProgressDriver user(3);  // cancels at the third step it sees
//     form.exportar_excel2(query, path);
//     EXPECT_EQ(user.dialogsShown(), 1);
//     EXPECT_TRUE(user.cancelled());
#include "../../src/ui/ProgressDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace vorna::test {

class ProgressDriver {
public:
    // cancelAt: the step (1-based, counting the times the dialog let the interface run) at
    // which "Cancelar" is pressed; 0 never. showAtOnce false keeps the program's own
    // threshold, as work that is not meant to show the dialog sees it.
    explicit ProgressDriver(int cancelAt = 0, bool showAtOnce = true)
        : m_cancelAt(cancelAt)
    {
        if (showAtOnce) {
            m_threshold = ui::ProgressDialog::setDefaultThreshold(std::chrono::milliseconds(0));
            m_interval = ui::ProgressDialog::setDefaultInterval(std::chrono::milliseconds(0));
            m_restore = true;
        }
        // A zero timer runs every time the interface does.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        m_timer.start(0);
    }

    ~ProgressDriver()
    {
        if (m_restore) {
            ui::ProgressDialog::setDefaultThreshold(m_threshold);
            ui::ProgressDialog::setDefaultInterval(m_interval);
        }
    }

    ProgressDriver(const ProgressDriver &) = delete;
    ProgressDriver &operator=(const ProgressDriver &) = delete;

    // What the dialog said of the work ("12 registros", "Página 3 de 9"), each time the
    // interface ran while it showed.
    const QStringList &seen() const { return m_seen; }
    // The texts of the last dialog seen: window title, operation, button.
    QString title() const { return m_title; }
    QString operation() const { return m_operation; }
    QString button() const { return m_button; }
    // Progress dialogs that showed; whether "Cancelar" was pressed; whether the dialog was
    // application modal each time it was seen.
    int dialogsShown() const { return m_shown; }
    bool cancelled() const { return m_cancelled; }
    bool alwaysModal() const { return m_alwaysModal; }

private:
    void look()
    {
        QDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("F_Progresso") && w->isVisible())
                dialog = qobject_cast<QDialog *>(w);
        }
        if (!dialog)
            return;
        if (m_current != dialog) {
            m_current = dialog;
            ++m_shown;
            m_title = dialog->windowTitle();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("Label_Operacao")))
                m_operation = label->text();
        }
        m_alwaysModal = m_alwaysModal && dialog->windowModality() == Qt::ApplicationModal
            && QApplication::activeModalWidget() == dialog;
        auto *count = dialog->findChild<QLabel *>(QStringLiteral("Label_Progresso"));
        m_seen << (count ? count->text() : QString());
        auto *cancelar = dialog->findChild<QPushButton *>(QStringLiteral("B_Cancelar"));
        if (cancelar)
            m_button = cancelar->text();
        if (m_cancelAt > 0 && m_seen.size() == m_cancelAt && cancelar) {
            QTest::mouseClick(cancelar, Qt::LeftButton);
            m_cancelled = true;
        }
    }

    int m_cancelAt;
    bool m_restore = false;
    std::chrono::milliseconds m_threshold{0};
    std::chrono::milliseconds m_interval{0};
    QTimer m_timer;
    QStringList m_seen;
    QString m_title, m_operation, m_button;
    QPointer<QDialog> m_current;
    int m_shown = 0;
    bool m_cancelled = false;
    bool m_alwaysModal = true;
};

} // namespace vorna::test
