/*
 * Answers queries over a laid-out page's items: the items of one element found by name, the box
 * around them, and the page's text rebuilt as rows.
 */
#include "report/ReportPage.h"

#include <algorithm>
#include <QStringList>

namespace report {

std::vector<const PageItem *> Page::itemsNamed(const QString &name) const
{
    std::vector<const PageItem *> found;
    for (const PageItem &item : items) {
        if (item.name == name)
            found.push_back(&item);
    }
    return found;
}

QRectF Page::boundsOf(const QString &name) const
{
    // Stays null when no item has the name, which callers get back as the empty result.
    QRectF bounds;
    for (const PageItem &item : items) {
        if (item.name == name)
            bounds = bounds.isNull() ? item.rect : bounds.united(item.rect);
    }
    return bounds;
}

QString Page::text() const
{
    // rows of text: items whose tops lie within a tenth of a millimetre, left to right
    std::vector<const PageItem *> texts;
    for (const PageItem &item : items) {
        if (item.kind == ItemKind::Text)
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PageItem *a, const PageItem *b) { return a->rect.top() < b->rect.top(); });
    QStringList lines;
    size_t i = 0;
    while (i < texts.size()) {
        // A row is measured from its first item's top: with tops 10.0, 10.08 and 10.15, only the
        // first two share a row, since 10.15 lies 0.15 below 10.0.
        const double rowTop = texts[i]->rect.top();
        size_t j = i;
        while (j < texts.size() && texts[j]->rect.top() - rowTop <= 0.1)
            ++j;
        // The stable sort keeps the page's item order for texts with equal left edges.
        std::stable_sort(texts.begin() + i, texts.begin() + j,
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
        QStringList row;
        for (size_t k = i; k < j; ++k)
            row << texts[k]->text;
        lines << row.join(u' ');
        i = j;
    }
    return lines.join(u'\n');
}

} // namespace report
