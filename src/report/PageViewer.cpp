/*
 * Shows one page of a ReportDocument at a time inside a scroll area. The page is drawn through
 * PageRenderer into a cached pixmap, which is rebuilt only when the page number or the scale
 * changes. The 1-based m_page (0 for none) drives everything: gotoPage asks the document to lay
 * out pages up to the one wanted, then refreshes scroll bars, viewport and status and emits
 * pageChanged. The zoom setting fixes pixelsPerMm, from which pageRect, updateScrollBars and
 * paintEvent all take the page's pixel size, so every change of page, zoom or viewport size is
 * followed by updateScrollBars. The document's pagesChanged and status signals keep the status
 * text and the page number in step while layout goes on.
 */
#include "report/PageViewer.h"

#include "db/DataSet.h"
#include "report/PageRenderer.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "ui/ActionGuard.h"
#include "ui/WaitCursor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
const QColor kBackground(0x40, 0x40, 0x40);
// Paper size in millimetres, used for zoom and scroll ranges when no document is set.
const QSizeF kA4(210, 297);
} // namespace

PageViewer::PageViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    // paintEvent fills the whole viewport with kBackground itself, so an automatic fill would only
    // paint it twice.
    viewport()->setAutoFillBackground(false);
    // Without keyboard focus keyPressEvent would never see Page Up, Page Down, Home or End.
    setFocusPolicy(Qt::StrongFocus);
    // Pixels moved per arrow key or scroll bar arrow; the page steps are set to the viewport size
    // in updateScrollBars.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

PageViewer::~PageViewer() = default;

void PageViewer::setDocument(ReportDocument *document)
{
    // Cuts every connection from the old document to this viewer, so its pagesChanged and status
    // can no longer move the page or the status here.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_page = 0;
    // A cached page of the old document could carry the same number and scale as a page of the new
    // one, so the cache is emptied; m_cachePage 0 never matches a real page.
    m_cache = QPixmap();
    m_cachePage = 0;
    if (document) {
        // The laid-out count can fall below the page shown (showing 5, pages now 3: m_page becomes
        // 3). m_cachePage is reset so the clamped page is redrawn rather than taken from the
        // cache.
        connect(document, &ReportDocument::pagesChanged, this, [this] {
            updateStatus();
            if (m_document && m_page > m_document->availablePages()) {
                m_page = m_document->availablePages();
                m_cachePage = 0;
                updateScrollBars();
                viewport()->update();
                Q_EMIT pageChanged(m_page);
            }
        });
        connect(document, &ReportDocument::status, this, &PageViewer::setStatus);
        // page(0) lays out the first page if there is one; for a report with no pages m_page stays
        // 0 and paintEvent draws only the background.
        if (document->page(0))
            m_page = 1;
        updateScrollBars();
        Q_EMIT pageChanged(m_page);
        updateStatus();
    }
    viewport()->update();
}

int PageViewer::availablePages() const
{
    return m_document ? m_document->availablePages() : 0;
}

void PageViewer::gotoPage(int number)
{
    if (!m_document)
        return;
    if (number < 1)
        number = 1;
    // Asking for page number-1 lays out every page up to it. Asking for 8 when 3 are ready and the
    // report has 5 lays out all 5, and the min below turns 8 into 5.
    if (number > m_document->availablePages()) {
        ui::WaitCursor wait;
        m_document->page(number - 1);
    }
    number = std::min(number, m_document->availablePages());
    // Returning here emits no pageChanged, so nextPage on the last page and priorPage on the first
    // (0 clamped to 1) change nothing.
    if (number == m_page)
        return;
    m_page = number;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    Q_EMIT pageChanged(m_page);
}

void PageViewer::firstPage() { gotoPage(1); }
void PageViewer::priorPage() { gotoPage(m_page - 1); }
void PageViewer::nextPage() { gotoPage(m_page + 1); }

void PageViewer::lastPage()
{
    if (!m_document)
        return;
    {
        ui::WaitCursor wait;
        m_document->generateAll();
    }
    gotoPage(m_document->availablePages());
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
    Q_EMIT zoomChanged();
}

void PageViewer::setZoomPercentage(int percent)
{
    // Zoom is kept between 1 % and 1000 %, whatever the caller or the Ctrl+wheel steps ask for.
    m_percent = std::clamp(percent, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

QSizeF PageViewer::paperSize() const
{
    if (m_document && m_page > 0) {
        // page() is not const because it may lay out pages, hence the const_cast. The shown page's
        // own paper size wins, then the report's page setup, then A4.
        if (const Page *p = const_cast<ReportDocument *>(m_document.data())->page(m_page - 1))
            return p->paperSize;
    }
    if (m_document)
        return m_document->report().page.paperSize();
    return kA4;
}

double PageViewer::pixelsPerMm() const
{
    const QSizeF paper = paperSize();
    const QSize area = viewport()->size();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        // Dead space on both sides is taken off the width before fitting. Viewport 800 px wide, A4
        // 210 mm: (800 - 60) / 210 = 3.52 px/mm. The 0.05 floor keeps the scale positive in a tiny
        // window.
        return std::max(0.05, (area.width() - 2.0 * kDeadSpace) / paper.width());
    case ZoomSetting::WholePage:
        return std::max(0.05, std::min((area.width() - 2.0 * kDeadSpace) / paper.width(),
                                       (area.height() - 2.0 * kDeadSpace) / paper.height()));
    case ZoomSetting::Percentage:
        break;
    }
    // 100 % is real size: at 96 logical dpi, 100 / 100 * 96 / 25.4 = 3.78 px/mm.
    return m_percent / 100.0 * logicalDpiX() / 25.4;
}

int PageViewer::zoomPercentage() const
{
    // The reverse of the percentage formula, so it also reports the fitted zooms: 3.52 px/mm at 96
    // dpi gives 3.52 * 25.4 / 96 * 100 = 93 %.
    return int(std::lround(pixelsPerMm() * 25.4 / logicalDpiX() * 100.0));
}

QRect PageViewer::pageRect() const
{
    const double ppm = pixelsPerMm();
    const QSizeF paper = paperSize();
    const int w = int(std::lround(paper.width() * ppm));
    const int h = int(std::lround(paper.height() * ppm));
    const QSize area = viewport()->size();
    const int totalW = w + 2 * kDeadSpace;
    int x = kDeadSpace - horizontalScrollBar()->value();
    // When page plus dead space is narrower than the viewport, the page is centred and the
    // horizontal scroll value is ignored. Viewport 1000 px, page 600 px: x = 200. Vertically the
    // page always starts below the dead space, shifted by the scroll value.
    if (totalW < area.width())
        x = (area.width() - w) / 2;
    const int y = kDeadSpace - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

void PageViewer::updateScrollBars()
{
    const double ppm = pixelsPerMm();
    const QSizeF paper = paperSize();
    // Content size is the page plus dead space on both sides. A4 at 3.52 px/mm: 297 * 3.52 = 1046,
    // plus 60 = 1106 px. A 600 px high viewport gives a vertical range of 0..506.
    const int w = int(std::lround(paper.width() * ppm)) + 2 * kDeadSpace;
    const int h = int(std::lround(paper.height() * ppm)) + 2 * kDeadSpace;
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
}

void PageViewer::setStatus(const QString &text)
{
    // statusChanged is emitted only when the text really changes, although updateStatus runs on
    // every pagesChanged.
    if (text == m_status)
        return;
    m_status = text;
    Q_EMIT statusChanged(text);
}

void PageViewer::updateStatus()
{
    if (!m_document || m_page == 0) {
        // The no-page text appears only once the document is complete; while it is still laying
        // out, the status is empty.
        setStatus(m_document && m_document->isComplete() ? tr("Nenhuma página") : QString());
        return;
    }
    // The total is shown only once complete, since before that availablePages counts just the
    // pages laid out so far.
    if (m_document->isComplete())
        setStatus(tr("Página %1 de %2").arg(m_page).arg(m_document->availablePages()));
    else
        setStatus(tr("Página %1").arg(m_page));
}

void PageViewer::print()
{
    if (!m_document)
        return;
    // Printing reads the data from the first record again. A forward-only data set does that
    // by running its statement again, which would pull the records from under the pages
    // still to be shown here: those are laid out first.
    const db::DataSet *data = m_document->report().dataSet();
    if (data && data->uniDirectional())
        m_document->generateAll();
    m_document->report().printWithDialog(this);
}

void PageViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackground);
    if (!m_document || m_page == 0)
        return;
    const Page *page = m_document->page(m_page - 1);
    if (!page)
        return;
    const QRect rect = pageRect();
    const double ppm = pixelsPerMm();
    const qreal dpr = devicePixelRatioF();
    // The pixmap is redrawn only when the page, the scale (zoom or resize under a fitted zoom) or
    // the cache itself changes. Scrolling only moves where the cached pixmap is drawn.
    if (m_cachePage != m_page || std::abs(m_cacheScale - ppm) > 1e-9 || m_cache.isNull()) {
        // The pixmap is made in physical pixels and tagged with the device pixel ratio. The
        // renderer then works in logical pixels, and the page stays sharp on high-density screens.
        QPixmap pixmap(QSize(int(rect.width() * dpr), int(rect.height() * dpr)));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::white);
        QPainter p(&pixmap);
        // The page count is passed only once the document is complete; 0 leaves the page-count
        // mark as it is.
        PageRenderer::render(p, *page, ppm, QPointF(), m_document->isComplete() ? m_document->availablePages() : 0);
        p.end();
        m_cache = pixmap;
        m_cachePage = m_page;
        m_cacheScale = ppm;
    }
    // Drawn before the page and offset 3 px, so only a strip to the right and below shows.
    painter.fillRect(rect.translated(3, 3), Qt::black); // shadow
    painter.drawPixmap(rect.topLeft(), m_cache);
}

void PageViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes both the fitted zooms and the visible area, so the ranges are
    // recomputed; the cache is rebuilt at the next paint if the scale moved.
    updateScrollBars();
}

void PageViewer::scrollContentsBy(int, int)
{
    // Nothing is scrolled pixel by pixel: pageRect reads the scroll values at each paint, so a
    // repaint is enough.
    viewport()->update();
}

void PageViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        // At the bottom of the page, Page Down turns to the next one and shows its top. If no page
        // follows, m_page is unchanged and the scroll position stays; elsewhere the key scrolls as
        // usual.
        if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() && m_page < availablePages() + 1) {
            const int before = m_page;
            // laying out the next page may fail or be cancelled: not through the event loop
            ui::guarded([this] { nextPage(); });
            if (m_page != before)
                verticalScrollBar()->setValue(0);
            return;
        }
        break;
    case Qt::Key_PageUp:
        if (verticalScrollBar()->value() <= 0 && m_page > 1) {
            priorPage();
            // priorPage has already reset the scroll ranges for the new page, so maximum here is
            // the bottom of that page.
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            return;
        }
        break;
    case Qt::Key_Home:
        firstPage();
        verticalScrollBar()->setValue(0);
        return;
    case Qt::Key_End:
        // Laying out every page may fail or be cancelled: not through the event loop.
        ui::guarded([this] { lastPage(); });
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PageViewer::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch changes the zoom by 10 % from the zoom in effect and switches to a
        // percentage. Page width at 93 % scrolled up becomes 103 %.
        const int step = event->angleDelta().y() > 0 ? 10 : -10;
        setZoomPercentage(zoomPercentage() + step);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace report
