#include "report/ReportPage.h"

#include <algorithm>
#include <map>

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
    QRectF bounds;
    for (const PageItem &item : items) {
        if (item.name == name)
            bounds = bounds.isNull() ? item.rect : bounds.united(item.rect);
    }
    return bounds;
}

QString Page::text() const
{
    // rows of text by their top (within a tenth of a millimetre), left to right
    std::vector<const PageItem *> texts;
    for (const PageItem &item : items) {
        if (item.kind == ItemKind::Text)
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.1)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QString out;
    double rowTop = -1;
    for (const PageItem *item : texts) {
        if (rowTop < 0) {
            rowTop = item->rect.top();
        } else if (std::abs(item->rect.top() - rowTop) > 0.1) {
            out += u'\n';
            rowTop = item->rect.top();
        } else {
            out += u' ';
        }
        out += item->text;
    }
    return out;
}

} // namespace report
