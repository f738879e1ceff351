#pragma once
// The wait dialog: a statement that keeps the user waiting for more than about a second shows
// "Aguardando o banco de dados..." with a "Cancelar" button, and cancelling asks the server to
// stop the statement, which then ends in its error like any other failure.
//
// The dialog is application modal: while the statement runs, the interface repaints and the
// dialog answers, but no other window takes the user's input, so no other action can start
// on the busy connection. A statement that answers within the threshold never creates it.
//
// The same dialog, with its own text, shows a wait for an outside service (net/WaitForCall.h).
#include "db/WaitObserver.h"

#include <QDialog>
#include <QPointer>

#include <chrono>
#include <functional>

namespace ui {

class WaitDialog : public db::WaitObserver {
public:
    // The database's wait.
    WaitDialog() = default;
    // A wait for something else: what the dialog says (also its title) and its objectName.
    WaitDialog(QString text, QString objectName);
    ~WaitDialog() override;
    WaitDialog(const WaitDialog &) = delete;
    WaitDialog &operator=(const WaitDialog &) = delete;

    // How long a statement runs before the dialog appears (about a second).
    std::chrono::milliseconds threshold() const override { return m_threshold; }
    void setThreshold(std::chrono::milliseconds threshold) { m_threshold = threshold; }

    void waitStarted() override;
    bool waitGoesOn() override;
    void waitEnded() override;

    // The dialog while it is shown (objectName "F_AguardaBanco" for the database), else null.
    QDialog *dialog() const { return m_dialog; }

    // Called on the interface thread when the user asks to stop (Cancelar, Esc, closing the
    // dialog), once per wait.
    void setCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }

private:
    QString m_text = QStringLiteral("Aguardando o banco de dados...");
    QString m_objectName = QStringLiteral("F_AguardaBanco");
    std::function<void()> m_onCancel;
    std::chrono::milliseconds m_threshold{1000};
    QPointer<QDialog> m_dialog;
    bool m_cancelled = false;
    bool m_cursorSet = false;
};

// Installs the wait dialog as the program's wait observer while it lives, and puts back the
// observer it found when it goes.
class WaitDialogInstaller {
public:
    explicit WaitDialogInstaller(WaitDialog &dialog) : m_previous(db::setWaitObserver(&dialog)) {}
    ~WaitDialogInstaller() { db::setWaitObserver(m_previous); }
    WaitDialogInstaller(const WaitDialogInstaller &) = delete;
    WaitDialogInstaller &operator=(const WaitDialogInstaller &) = delete;

private:
    db::WaitObserver *m_previous;
};

} // namespace ui
