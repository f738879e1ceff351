#pragma once
// The engine's page viewer: one page of a report document at a time on a dark grey
// background, white paper with 30 pixels of dead space around it, scroll bars when the page
// is larger than the window. Zoom to the page's width, to the whole page, or a percentage
// (100 % is the paper's real size on the screen).
//
// Pages are laid out as they are asked for: the first page shows at once; lastPage() and
// pageCount() lay out the whole report.
//
// Keys: Page Up / Page Down scroll and turn to the previous / next page at the top / bottom;
// Home goes to the top of the first page, End to the bottom of the last (with or without
// Ctrl); the arrows scroll.
#include "report/ReportDocument.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPointer>

namespace report {

class ReportDocument;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDeadSpace = 30;

    explicit PageViewer(QWidget *parent = nullptr);
    ~PageViewer() override;

    void setDocument(ReportDocument *document);
    ReportDocument *document() const { return m_document; }

    // 1-based number of the page shown; 0 when there is none.
    int currentPage() const { return m_page; }
    // Pages laid out so far (all of them once the document is complete).
    int availablePages() const;
    // Goes to page `number`, limited to the report's pages (lays out pages up to it).
    void gotoPage(int number);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    // Sets ZoomSetting::Percentage with this percentage.
    void setZoomPercentage(int percent);
    // The zoom in effect, in percent of the real size.
    int zoomPercentage() const;
    // Device pixels per millimetre of paper at the current zoom.
    double pixelsPerMm() const;

    // The status text ("Página 2 de 5").
    QString status() const { return m_status; }

    // Prints the document's report through the printer dialog.
    void print();

    // The page as drawn (its rectangle in viewport coordinates).
    QRect pageRect() const;

Q_SIGNALS:
    // The page shown changed (its 1-based number).
    void pageChanged(int number);
    void statusChanged(const QString &text);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setStatus(const QString &text);
    void updateStatus();
    void updateScrollBars();
    QSizeF paperSize() const;

    QPointer<ReportDocument> m_document;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    QString m_status;
    QPixmap m_cache;
    int m_cachePage = 0;
    double m_cacheScale = 0;
};

} // namespace report
