#pragma once
// The progress dialog of long work, as a scope guard around the work:
//
//     ui::WaitCursor wait;
//     ui::ProgressDialog progresso(QStringLiteral("Exportando a planilha..."));
//     report::writeXlsxByFieldType(query, caminho);   // reports each row
//
// While it lives it is the program's progress observer (ui/Progress.h). Work that ends
// within about half a second never sees it. Longer work shows a small dialog with what is
// being done, how far it has got ("1.234 de 5.000 registros", "Página 12") and "Cancelar".
// While it is shown the work lets the interface run every few tens of milliseconds between
// two rows or pages, so every window repaints and the dialog answers; the dialog is
// application modal, so no other window takes the user's input and no other action starts
// meanwhile. "Cancelar" (or Esc, or closing the dialog) stops the work at the next row or
// page with ui::Cancelled, a silent abort; the dialog goes with the scope.
//
// Scopes nest: one made while another observer is installed leaves the work to that one.
#include "ui/Progress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>

class QLabel;
class QProgressBar;

namespace ui {

class ProgressDialog : public ProgressObserver {
public:
    explicit ProgressDialog(const QString &texto);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void progress(ProgressUnit unit, qint64 done, qint64 total) override;

    // The dialog while it is shown (objectName "F_Progresso"), else null.
    QDialog *dialog() const { return m_dialog; }
    // The user asked to stop.
    bool cancelled() const { return m_cancelled; }

    // How long work runs before the dialog appears (about half a second), and how often,
    // once it shows, the interface runs between two steps. For dialogs made from now on;
    // each returns the value it replaces.
    static std::chrono::milliseconds setDefaultThreshold(std::chrono::milliseconds threshold);
    static std::chrono::milliseconds setDefaultInterval(std::chrono::milliseconds interval);

    // What the dialog says of `done` units of `total` (0: not known), as it shows it.
    static QString textOf(ProgressUnit unit, qint64 done, qint64 total);

private:
    void show();
    void cancel();
    void refresh();

    QString m_texto;
    bool m_installed = false;
    ProgressObserver *m_previous = nullptr;
    std::chrono::milliseconds m_threshold;
    std::chrono::milliseconds m_interval;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    bool m_cancelled = false;
    bool m_cursorSet = false;

    ProgressUnit m_unit = ProgressUnit::Rows;
    qint64 m_done = 0;
    qint64 m_total = 0;

    QPointer<QDialog> m_dialog;
    QLabel *m_count = nullptr;
    QProgressBar *m_bar = nullptr;
};

} // namespace ui
