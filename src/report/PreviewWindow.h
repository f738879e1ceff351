#pragma once
// The engine's own preview window, as the listings open it: title "Visualização" (the
// report's title when it has one), maximised, the whole page in view, a tool bar to page,
// zoom, print, save as PDF and close. Esc closes. When the user cancels the layout of the first
// page (ui/ProgressDialog.h), the constructor ends with ui::Cancelled: no window.
//
// The first page shows at once; the others are laid out a few at a time while the window
// waits for the user, so that "Página 1 de N" shows the total without going to the last page.
//
// A caller that lets the report be exported (the listings: their rows as a spreadsheet or the
// report as PDF) hands run() what "E&xportar" (Alt+X) does; without it the button is hidden.
#include <QDialog>

#include <functional>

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

    // Shows the report modally, unless it has nothing to show (an empty list that prints
    // nothing); `exportar`, when given, is what "E&xportar" runs.
    static void run(Report &report, QWidget *parent = nullptr, std::function<void(QWidget *window)> exportar = {});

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
    QAction *actionExportar;
    QAction *actionClose;

private:
    void updatePageLabel();
    void savePdf();
    // Lays out the next few pages, and asks to be run again until every page is.
    void layOutMore();

    Report &m_report;
    std::function<void(QWidget *)> m_exportar;
    ReportDocument *m_document;
    PageViewer *m_viewer;
    QLabel *m_pageLabel;
    QTimer *m_layout;
};

} // namespace report
