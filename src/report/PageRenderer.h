#pragma once
// Draws a laid-out page with a QPainter: on a PDF writer, a printer, a widget or an image.
// Text is drawn as text (drawText), so a PDF holds real, searchable text.
#include "report/ReportPage.h"

#include <QPointF>

class QPainter;

namespace report {

class PageRenderer {
public:
    // Draws `page` with its top left corner at `origin` (device pixels) at `pixelsPerMm`.
    // `pageCount` replaces the page-count mark (0: left as "?").
    static void render(QPainter &painter, const Page &page, double pixelsPerMm,
                       QPointF origin = QPointF(), int pageCount = 0);
    // A picture of the page at `dpi` (white paper).
    static QImage toImage(const Page &page, double dpi, int pageCount = 0);
};

} // namespace report
