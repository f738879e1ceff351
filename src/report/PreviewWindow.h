#pragma once
// The engine's own preview window, as the listings open it: title "Visualização" (the
// report's title when it has one), maximised, the whole page in view, a tool bar to page,
// zoom, print, save as PDF and close. Esc closes. When the user cancels the layout of the first
// page (ui/ProgressDialog.h), the constructor ends with ui::Cancelled: no window.
//
// The first page shows at once; the others are laid out a few at a time while the window
// waits for the user, so that "Página 1 de N" shows the total without going to the last page.
#include <QDialog>

class QAction;
class QLabel;
class QTimer;

namespace report {

class PageViewer;
class Report;
class ReportDocument;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Report &report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    PageViewer *viewer() const { return m_viewer; }
    ReportDocument *document() const { return m_document; }

    QAction *actionWholePage;
    QAction *actionNormalSize;
    QAction *actionPageWidth;
    QAction *actionFirst;
    QAction *actionPrior;
    QAction *actionNext;
    QAction *actionLast;
    QAction *actionPrint;
    QAction *actionSavePdf;
    QAction *actionClose;

private:
    void updatePageLabel();
    void savePdf();
    // Lays out the next few pages, and asks to be run again until every page is.
    void layOutMore();

    Report &m_report;
    ReportDocument *m_document;
    PageViewer *m_viewer;
    QLabel *m_pageLabel;
    QTimer *m_layout;
};

} // namespace report
