/*
 * Draws one laid-out page with a QPainter at a scale given in pixels per millimetre and from a
 * given origin; toImage renders a whole page into an image at a given dpi. Item rectangles are in
 * millimetres and are multiplied by ppm. Consecutive text items skip font and pen changes when
 * these stay the same, and a shape resets the remembered colour. The painter's state is saved and
 * restored around the whole page.
 */
#include "report/PageRenderer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

QPen scaledPen(QPen pen, double ppm)
{
    // A pen's width scales with the device and is never thinner than a quarter pixel; a NoPen pen
    // is left as it is, so no outline is drawn. For example, 0.2 mm at 96 dpi (ppm 3.78) gives
    // 0.756.
    if (pen.style() != Qt::NoPen)
        pen.setWidthF(std::max(pen.widthF() * ppm, 1.0 / 4.0));
    return pen;
}

} // namespace

void PageRenderer::render(QPainter &painter, const Page &page, double ppm, QPointF origin, int pageCount)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Fonts sized for this device: points at the device's resolution times the zoom.
    std::vector<QFont> deviceFonts;
    if (page.fonts) {
        // Without a device, 96 dpi is assumed.
        const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
        // ppm × 25.4 is the dpi the page is drawn at. On a 96 dpi device with ppm 96/25.4 the zoom
        // is 1, and a preview at twice that scale doubles every point size.
        const double zoom = ppm * 25.4 / dpi;
        deviceFonts.reserve(page.fonts->size());
        for (const QFont &f : *page.fonts) {
            QFont scaled = f;
            scaled.setPointSizeF(f.pointSizeF() * zoom);
            deviceFonts.push_back(scaled);
        }
    }
    auto map = [&](const QRectF &r) {
        return QRectF(origin.x() + r.left() * ppm, origin.y() + r.top() * ppm, r.width() * ppm, r.height() * ppm);
    };

    // Scales below 300 dots per inch are treated as screens.
    const bool lowResolution = ppm * 25.4 < 300;
    int currentFont = -1;
    QColor currentColor;
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text: {
            // A text whose font index is out of range is skipped, so every text is skipped when
            // the page has no fonts.
            if (item.font < 0 || item.font >= int(deviceFonts.size()))
                break;
            if (item.font != currentFont) {
                painter.setFont(deviceFonts[item.font]);
                currentFont = item.font;
            }
            if (item.color != currentColor || painter.pen().style() == Qt::NoPen) {
                painter.setPen(item.color);
                currentColor = item.color;
            }
            QString text = item.text;
            double x = item.rect.left();
            const bool marked = item.pageCountMark;
            if (marked)
                text.replace(QChar(kPageCountMark), pageCount > 0 ? QString::number(pageCount) : QStringLiteral("?"));
            // Right and centred texts are placed again with the device's own widths where
            // the text was replaced, and on screens, whose hinted widths differ.
            if (item.align != Qt::AlignLeft && (marked || lowResolution)) {
                // The device's pixel width is divided by ppm to get page millimetres. A
                // right-aligned text then ends at the clip's right edge, and any other alignment
                // is centred in the clip.
                const double width = painter.fontMetrics().horizontalAdvance(text) / ppm;
                if (item.align == Qt::AlignRight)
                    x = item.clip.right() - width;
                else
                    x = item.clip.left() + (item.clip.width() - width) / 2;
            }
            // The baseline lies at the item's top plus its ascent.
            const QPointF baseline(origin.x() + x * ppm, origin.y() + (item.rect.top() + item.ascent) * ppm);
            if (item.clipped) {
                // Saving and restoring limits the intersected clip to this one text.
                painter.save();
                painter.setClipRect(map(item.clip), Qt::IntersectClip);
                painter.drawText(baseline, text);
                painter.restore();
            } else {
                painter.drawText(baseline, text);
            }
            break;
        }
        case ItemKind::Line:
            painter.setPen(scaledPen(item.pen, ppm));
            painter.drawLine(QPointF(origin.x() + item.rect.left() * ppm, origin.y() + item.rect.top() * ppm),
                             QPointF(origin.x() + item.rect.right() * ppm, origin.y() + item.rect.bottom() * ppm));
            // The shape's pen replaced the text colour, so the remembered colour is cleared and
            // forces the next text to set its own pen again.
            currentColor = QColor();
            break;
        case ItemKind::Rect:
        case ItemKind::RoundRect:
        case ItemKind::Ellipse:
            painter.setPen(scaledPen(item.pen, ppm));
            painter.setBrush(item.brush);
            if (item.kind == ItemKind::Rect)
                painter.drawRect(map(item.rect));
            else if (item.kind == ItemKind::RoundRect)
                painter.drawRoundedRect(map(item.rect), item.radius * ppm, item.radius * ppm);
            else
                painter.drawEllipse(map(item.rect));
            // The brush is cleared so that it does not carry over past this shape.
            painter.setBrush(Qt::NoBrush);
            currentColor = QColor();
            break;
        case ItemKind::Fill:
            painter.fillRect(map(item.rect), item.brush);
            break;
        case ItemKind::Image:
            painter.drawImage(map(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QImage PageRenderer::toImage(const Page &page, double dpi, int pageCount)
{
    const double ppm = dpi / 25.4;
    // Pixel sizes are rounded to the nearest pixel: 210 mm at 300 dpi is 2480.3, which gives 2480.
    QImage image(int(page.paperSize.width() * ppm + 0.5), int(page.paperSize.height() * ppm + 0.5),
                 QImage::Format_RGB32);
    // The image records its resolution in dots per metre: 300 dpi gives 11811.
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The image is filled white first because an RGB32 image starts with undefined pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, page, ppm, QPointF(), pageCount);
    return image;
}

} // namespace report
