#pragma once
// A laid-out page: what the layout of a report produces and every output draws. Items are in
// millimetres from the paper's top left corner; text items hold one line each, already
// placed (a memo gives one item per line).
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace report {

enum class ItemKind { Text, Line, Rect, RoundRect, Ellipse, Image, Fill };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    // The item's box on the page, millimetres (a line: from top left to bottom right).
    QRectF rect;
    // The element it came from (its name), for tests and tools.
    QString name;
    // Text: one line; baseline at rect.top() + ascent; x already aligned (rect.left()).
    QString text;
    int font = 0;        // index into Page::fonts
    double ascent = 0;   // mm
    QColor color;
    // The text's alignment in its element's box `clip` (horizontal flags only).
    Qt::Alignment align = Qt::AlignLeft;
    // The text is wider than its element: drawn clipped to clip.
    bool clipped = false;
    QRectF clip;
    // The text holds the page-count placeholder (PageCount / PageNofM): the output puts the
    // number of pages in place of kPageCountMark.
    bool pageCountMark = false;
    QPen pen;       // widths in mm
    QBrush brush;
    double radius = 0;
    QImage image;
};

// Stands for the number of pages in texts laid out before it was known.
inline constexpr char16_t kPageCountMark = u'\uFFFC';

struct Page {
    int number = 0;          // 1-based
    QSizeF paperSize;        // mm, as oriented
    bool landscape = false;
    // Fonts in points, shared by the report's pages.
    std::shared_ptr<const std::vector<QFont>> fonts;
    std::vector<PageItem> items;

    // The items of an element (by name), in order.
    std::vector<const PageItem *> itemsNamed(const QString &name) const;
    // The box around every item of an element; empty when none.
    QRectF boundsOf(const QString &name) const;
    // The texts of the page, top to bottom and left to right, one line per row of text.
    QString text() const;
};

} // namespace report
