/*
 * Builds the preview dialog: a tool bar of actions over a PageViewer that shows a ReportDocument,
 * plus a single-shot timer that lays out further pages in small steps between user events. The
 * constructor attaches the document to the viewer and then, if pages remain, arms the timer. Each
 * layOutMore run asks the document for a page a few past those available and re-arms the timer
 * until the document is complete or the user cancels. The page label is rebuilt whenever the
 * viewer changes page or the document's page set changes. run() builds the window, skips an empty
 * report, wires the export callback and shows it modally.
 */
#include "report/PreviewWindow.h"

#include "report/PageViewer.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/ProgressDialog.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_document(new ReportDocument(report, this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title.isEmpty() ? tr("Visualização") : report.title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(979, 692);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(bar);
    m_viewer = new PageViewer(this);
    layout->addWidget(m_viewer, 1);

    // Every tool-bar action goes through this helper, so each gets an object name and has its
    // trigger connected through ui::connectGuarded rather than a plain connect.
    auto add = [&](const QString &text, const QString &name, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        ui::connectGuarded(action, &QAction::triggered, this, slot);
        return action;
    };
    actionWholePage = add(tr("Página inteira"), QStringLiteral("actionWholePage"),
                          [this] { m_viewer->setZoomSetting(ZoomSetting::WholePage); });
    actionNormalSize = add(tr("100%"), QStringLiteral("actionNormalSize"), [this] { m_viewer->setZoomPercentage(100); });
    actionPageWidth = add(tr("Largura da página"), QStringLiteral("actionPageWidth"),
                          [this] { m_viewer->setZoomSetting(ZoomSetting::PageWidth); });
    bar->addSeparator();
    actionFirst = add(tr("|<"), QStringLiteral("actionFirst"), [this] { m_viewer->firstPage(); });
    actionFirst->setToolTip(tr("Primeira página"));
    actionPrior = add(tr("<"), QStringLiteral("actionPrior"), [this] { m_viewer->priorPage(); });
    actionPrior->setToolTip(tr("Página anterior"));
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    actionNext = add(tr(">"), QStringLiteral("actionNext"), [this] { m_viewer->nextPage(); });
    actionNext->setToolTip(tr("Próxima página"));
    actionLast = add(tr(">|"), QStringLiteral("actionLast"), [this] { m_viewer->lastPage(); });
    actionLast->setToolTip(tr("Última página"));
    bar->addSeparator();
    actionPrint = add(tr("Imprimir"), QStringLiteral("actionPrint"), [this] { m_viewer->print(); });
    actionPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actionSavePdf = add(tr("Salvar PDF"), QStringLiteral("actionSavePdf"), [this] { savePdf(); });
    actionExportar = add(tr("E&xportar"), QStringLiteral("actionExportar"), [this] {
        // The callback is stored by run() after construction; until then it is empty and the
        // action is hidden, so this test covers a window built directly.
        if (m_exportar)
            m_exportar(this);
    });
    // The button shows the mnemonic (an icon text of its own keeps the '&'): Alt+X.
    actionExportar->setIconText(actionExportar->text());
    actionExportar->setToolTip(tr("Exportar a listagem para planilha (.xlsx) ou PDF"));
    // Hidden by default; run() makes it visible only when a non-empty callback was passed.
    actionExportar->setVisible(false);
    bar->addSeparator();
    actionClose = add(tr("Fechar"), QStringLiteral("actionClose"), [this] { reject(); });

    // The label depends on both the current page and whether the total is known, so a change on
    // either side refreshes it.
    connect(m_viewer, &PageViewer::pageChanged, this, &PreviewWindow::updatePageLabel);
    connect(m_document, &ReportDocument::pagesChanged, this, &PreviewWindow::updatePageLabel);
    // Single-shot rather than repeating: each step re-arms it only after finishing, so steps never
    // pile up while one is still laying out.
    m_layout = new QTimer(this);
    m_layout->setSingleShot(true);
    connect(m_layout, &QTimer::timeout, this, &PreviewWindow::layOutMore);

    m_viewer->setZoomSetting(ZoomSetting::WholePage);
    try {
        ui::WaitCursor wait;
        m_viewer->setDocument(m_document);
    } catch (const ui::Cancelled &) {
        // The user stopped the first page: there is no window to show.
        throw;
    } catch (...) {
        // Any other failure is reported and construction goes on, so the window can still open
        // with whatever pages were made.
        ui::reportCurrentException();
    }
    updatePageLabel();
    // Background layout starts only when at least one page exists and more remain; a document
    // complete from the start, or with no pages yet, never starts it.
    if (!m_document->isComplete() && m_document->availablePages() > 0)
        m_layout->start(0);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::layOutMore()
{
    // The viewer may have forced the remaining pages already (going to the last page, printing),
    // so a queued timeout can find nothing left to do.
    if (m_document->isComplete())
        return;
    // Not inside other work that lets the interface run (a progress dialog, a printer
    // dialog): that work may be laying out these very pages.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) {
        // Retried every 100 ms until the other modal widget closes.
        m_layout->start(100);
        return;
    }
    constexpr int pagesPerStep = 4;
    bool stopped = false;
    ui::guarded([&] {
        try {
            // Requesting the page at availablePages() + 3 makes the document lay out everything up
            // to it; with 5 pages available it asks for page(8).
            m_document->page(m_document->availablePages() + pagesPerStep - 1);
        } catch (const ui::Cancelled &) {
            // The user stopped it: the rest waits until a page is asked for.
            stopped = true;
        }
    });
    // After a cancel the timer is left stopped; remaining pages are made only when the viewer asks
    // for them.
    if (!stopped && !m_document->isComplete())
        m_layout->start(0);
}

void PreviewWindow::run(Report &report, QWidget *parent, std::function<void(QWidget *)> exportar)
{
    PreviewWindow window(report, parent);
    // nothing to show (an empty list that prints nothing): no window
    if (window.document()->isComplete() && window.document()->availablePages() == 0)
        return;
    window.m_exportar = std::move(exportar);
    // bool() of the std::function: the button shows only when a callback was given.
    window.actionExportar->setVisible(bool(window.m_exportar));
    window.exec();
}

void PreviewWindow::updatePageLabel()
{
    const int page = m_viewer->currentPage();
    // Until layout is complete availablePages() is only the count so far, so the total appears
    // only at the end: "Página 3 de 12" versus "Página 3".
    if (m_document->isComplete())
        m_pageLabel->setText(tr("Página %1 de %2").arg(page).arg(m_document->availablePages()));
    else
        m_pageLabel->setText(tr("Página %1").arg(page));
}

void PreviewWindow::savePdf()
{
    QString path = ui::Dialogs::current().saveFileName(tr("Salvar como PDF"), tr("Arquivos PDF (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The extension is added only when there is none: "relatorio" becomes "relatorio.pdf", while
    // "relatorio.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    ui::WaitCursor wait;
    ui::ProgressDialog progresso(QStringLiteral("Exportando o relatório..."));
    // Exports from the Report itself, not from m_document, so the pages are laid out afresh by the
    // export while the progress dialog lives.
    m_report.exportPdf(path);
}

} // namespace report
