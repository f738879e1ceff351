// The layout: bands are laid out one instance at a time against the current record (each
// into items relative to the band's top, memos grown and what lies below them pushed down),
// then placed on the page being filled; a page is finished (its footer placed) when a band
// does not fit or the report ends.
#include "report/Paginator.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/FormatDateTime.h"
#include "db/FormatFloat.h"
#include "db/ForwardRead.h"
#include "report/Report.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace report {

namespace {

// Text is measured at 1200 dots per inch without hinting, so that widths scale with the
// output's resolution.
constexpr double kMeasureDpi = 1200.0;
// One measuring dot in millimetres, 25.4 / 1200 ≈ 0.0212 mm; every width and height from the font
// metrics is multiplied by it.
constexpr double kMmPerDot = 25.4 / kMeasureDpi;
// Tolerance in millimetres for comparing positions and heights, so a band that fits exactly is not
// pushed to the next page by rounding.
constexpr double kEpsilon = 0.001;

const QPaintDevice &measureDevice()
{
    // A 1×1 image made once whose dots per metre say 1200 dpi (1200 / 0.0254 ≈ 47244). Font
    // metrics made against it measure in 1200-dpi dots.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

// What is known of a text element once per layout.
struct TextInfo {
    // Index into the fonts list that is shared with every page.
    int font = 0;
    QFontMetricsF metrics{QFont()};
    double ascent = 0;     // mm
    double lineHeight = 0; // mm
    // Looked up once per element; null when the text comes from a value callback, has no field
    // name, or its data set was not active.
    db::Field *field = nullptr;
};

// A band instance laid out: items relative to the band's top left corner.
struct LaidBand {
    double height = 0;
    std::vector<PageItem> items;
};

QString boolText(const QString &format, bool value)
{
    // A format with a semicolon holds the true text before it and the false text after it: "S;N"
    // gives "S" or "N". Without one, true prints the whole format and false prints nothing.
    const int semi = format.indexOf(u';');
    if (semi < 0)
        return value ? format : QString();
    return value ? format.left(semi) : format.mid(semi + 1);
}

QString variantText(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integer types with no format print as plain numbers, while doubles and floats always go
        // through formatFloat, even with an empty format.
        if (format.isEmpty() && value.metaType().id() != QMetaType::Double && value.metaType().id() != QMetaType::Float)
            return value.toString();
        return db::formatFloat(format, value.toDouble());
    case QMetaType::QDate:
        return db::formatDateTime(format.isEmpty() ? QStringLiteral("ddddd") : format,
                                  value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return db::formatDateTime(format, value.toDateTime());
    case QMetaType::Bool:
        return format.isEmpty() ? (value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"))
                                : boolText(format, value.toBool());
    default:
        return value.toString();
    }
}

QString fieldText(db::Field &field, const QString &format)
{
    // With no format the field's own display text is used; with one, a null field prints as
    // nothing.
    if (format.isEmpty())
        return field.displayText();
    if (field.isNull())
        return QString();
    switch (field.dataType()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return db::formatFloat(format, field.asFloat());
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return db::formatDateTime(format, field.asDateTime());
    case db::FieldType::Boolean:
        return boolText(format, field.asBoolean());
    default:
        return field.asString();
    }
}

// Greedy word wrap at `width` mm; explicit line breaks kept; a word longer than the width
// is broken between characters.
QStringList wrapText(const QString &text, const QFontMetricsF &fm, double widthMm)
{
    QStringList lines;
    // Width in measuring dots with half a dot of slack: 50 mm gives 50 / 0.0212 + 0.5 ≈ 2362.7
    // dots.
    const double width = widthMm / kMmPerDot + 0.5;
    QString normalized = text;
    // CR LF is folded first, so it makes one break and not two empty lines.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        // A paragraph that fits stays whole. An empty paragraph has no width and is kept as an
        // empty line, which still counts for a stretched memo's height.
        if (fm.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        int i = 0;
        const int n = int(paragraph.size());
        while (i < n) {
            // the next word with the blanks before it
            int j = i;
            while (j < n && paragraph.at(j) == u' ')
                ++j;
            while (j < n && paragraph.at(j) != u' ')
                ++j;
            const QString piece = paragraph.mid(i, j - i);
            const QString candidate = line + piece;
            if (fm.horizontalAdvance(candidate) <= width) {
                line = candidate;
                i = j;
                continue;
            }
            // The line so far is closed and the word is tried again at the start of a fresh line;
            // the blanks that led into it are dropped.
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
                // drop the blanks that open the next line
                while (i < n && paragraph.at(i) == u' ')
                    ++i;
                continue;
            }
            // a word alone too wide: as many characters as fit, at least one
            QString part;
            // The first character is always taken, so the loop moves on even when one character is
            // wider than the box.
            int k = i;
            while (k < j) {
                const QString next = part + paragraph.at(k);
                if (!part.isEmpty() && fm.horizontalAdvance(next) > width)
                    break;
                part = next;
                ++k;
            }
            lines << part;
            i = k;
        }
        if (!line.isEmpty() || lines.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

// Holds all layout state between next() calls, so the report can be handed out one page at a time.
struct Paginator::Impl {
    Report &report;
    db::DataSet *data = nullptr;
    QPointer<db::DataSet> dataAlive; // the data set may go before the layout ends
    // Where the data set stood before layout, restored on release; left empty for a forward-only
    // data set.
    db::Bookmark bookmark;
    // True between disableControls and enableControls, so release gives the controls back once
    // only, whether it is called from finish or the destructor.
    bool controlsHeld = false;

    // One list shared by every page (openPage stores this pointer). A font index on an early page
    // stays valid when later pages add fonts.
    std::shared_ptr<std::vector<QFont>> fonts = std::make_shared<std::vector<QFont>>();
    // Fonts are keyed by QFont::key, so equal fonts share one index.
    QHash<QString, int> fontIndex;
    // Keyed by element address; valid for this layout only.
    std::unordered_map<const Element *, TextInfo> textInfo;
    // The group keys of the current run of records, outermost first; a record whose key differs at
    // some level ends that group and all inner ones.
    std::vector<QVariant> groupKeys;
    // Groups, outermost first, whose header of the current key is on paper: the ones a new
    // page repeats. A header being placed is not among them, so it never prints twice.
    size_t openGroups = 0;
    // The first group whose header waits for the next record's detail (none: groups' size).
    size_t pendingLevel = 0;

    // progress
    enum class Phase { NotStarted, Records, Done };
    // Records while bands remain to be laid out; Done after the last page or after an error.
    Phase phase = Phase::NotStarted;
    bool haveRecord = false;      // the current record still has to be laid out
    bool firstRecord = true;
    // 0 while the total is unknown; the page-count fields then print the mark that the renderer
    // replaces.
    int knownPageCount = 0;

    // the page being filled
    bool pageOpen = false;
    Page page;
    // pageNumber counts pages opened; pagesOut counts pages handed out by next().
    int pageNumber = 0;
    int pagesOut = 0;
    double y = 0;                 // mm below the printable area's top
    double bottom = 0;            // where the page footer starts
    bool columnHeaderPending = false;
    bool bodyPlaced = false;      // a band of the flow is on the page
    bool recordsPlaced = false;   // one other than the title
    // Finished pages waiting for next(); a single step can finish more than one page.
    std::deque<Page> ready;

    explicit Impl(Report &r) : report(r) {}

    // A paginator dropped in the middle of a layout still returns the data set's position and
    // controls.
    ~Impl() { release(); }

    void release()
    {
        if (data && dataAlive && controlsHeld) {
            controlsHeld = false;
            // A failure to go back is swallowed, so enableControls below is always reached.
            try {
                if (data->active() && !bookmark.isEmpty() && data->bookmarkValid(bookmark))
                    data->gotoBookmark(bookmark);
            } catch (...) {
            }
            data->enableControls();
        }
    }

    // ---- fonts and elements ------------------------------------------------------------------

    int fontFor(const QFont &font)
    {
        const QString key = font.key();
        auto it = fontIndex.constFind(key);
        if (it != fontIndex.constEnd())
            return it.value();
        QFont f = font;
        // Hinting is turned off so widths scale linearly with resolution and measurements made at
        // 1200 dpi hold on any output.
        f.setHintingPreference(QFont::PreferNoHinting);
        fonts->push_back(f);
        const int index = int(fonts->size()) - 1;
        fontIndex.insert(key, index);
        return index;
    }

    TextInfo &infoOf(const TextElement &e)
    {
        auto it = textInfo.find(&e);
        if (it != textInfo.end())
            return it->second;
        TextInfo info;
        // what the element did not set (family, size, ...) comes from the report's font
        info.font = fontFor(e.font.resolve(report.defaultFont));
        // Sizes are measured on the 1200-dpi image and turned into millimetres: a line height of
        // 60 dots is 60 * 0.0212 = 1.27 mm.
        info.metrics = QFontMetricsF((*fonts)[info.font], &const_cast<QPaintDevice &>(measureDevice()));
        info.ascent = info.metrics.ascent() * kMmPerDot;
        info.lineHeight = info.metrics.height() * kMmPerDot;
        if (e.kind() == ElementKind::DataText) {
            const auto &d = static_cast<const DataText &>(e);
            // A text element may name its own data set; otherwise the report's is used.
            db::DataSet *ds = d.dataSet ? d.dataSet : data;
            if (!d.value && !d.fieldName.isEmpty() && ds && ds->active())
                info.field = ds->fieldByName(d.fieldName);
        }
        return textInfo.emplace(&e, std::move(info)).first->second;
    }

    QString systemText(const SystemField &s, int number)
    {
        switch (s.data) {
        case SystemData::Date:
            return db::formatDateTime(s.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : s.displayFormat,
                                      report.printDateTime);
        case SystemData::Time:
            return db::formatDateTime(s.displayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : s.displayFormat,
                                      report.printDateTime);
        case SystemData::DateTime:
            return db::formatDateTime(
                s.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : s.displayFormat,
                report.printDateTime);
        case SystemData::PageNumber:
            return s.displayFormat.isEmpty() ? QString::number(number) : db::formatFloat(s.displayFormat, number);
        case SystemData::PageCount:
            // With a known total the number is printed; otherwise the mark is printed, and
            // textLine flags the item so the count can be put in later.
            if (knownPageCount > 0)
                return s.displayFormat.isEmpty() ? QString::number(knownPageCount)
                                                 : db::formatFloat(s.displayFormat, knownPageCount);
            return QString(QChar(kPageCountMark));
        case SystemData::PageNofM:
            return QStringLiteral("%1 de %2")
                .arg(number)
                .arg(knownPageCount > 0 ? QString::number(knownPageCount) : QString(QChar(kPageCountMark)));
        case SystemData::UserName:
            return report.userName;
        case SystemData::ReportTitle:
            return report.title;
        }
        return QString();
    }

    QString textOf(const TextElement &e, TextInfo &info, int number)
    {
        QString value;
        switch (e.kind()) {
        case ElementKind::Label:
            value = static_cast<const Label &>(e).text;
            break;
        case ElementKind::DataText: {
            const auto &d = static_cast<const DataText &>(e);
            if (d.value)
                value = variantText(d.value(), d.displayFormat);
            else if (info.field)
                value = fieldText(*info.field, d.displayFormat);
            break;
        }
        case ElementKind::SystemField:
            value = systemText(static_cast<const SystemField &>(e), number);
            break;
        default:
            break;
        }
        if (e.prefix.isEmpty() && e.suffix.isEmpty())
            return value;
        // Prefix and suffix are added even around an empty value.
        return e.prefix + value + e.suffix;
    }

    // One line of text in the element's box (band coordinates).
    void textLine(std::vector<PageItem> &out, const TextElement &e, const TextInfo &info, const QString &line,
                  const QRectF &box, double lineTop)
    {
        // An empty line makes no item, but the caller still moves down a line height for it.
        if (line.isEmpty())
            return;
        PageItem item;
        item.kind = ItemKind::Text;
        item.name = e.name;
        item.text = line;
        item.font = info.font;
        item.ascent = info.ascent;
        item.color = e.color;
        item.clip = box;
        const double width = info.metrics.horizontalAdvance(line) * kMmPerDot;
        double x = box.left();
        item.align = Qt::AlignLeft;
        // The x position comes from the measured width. Box left 10, width 50, text 20 mm:
        // right-aligned x = 40, centred x = 25.
        if (e.alignment & Qt::AlignRight) {
            x = box.right() - width;
            item.align = Qt::AlignRight;
        } else if (e.alignment & Qt::AlignHCenter) {
            x = box.left() + (box.width() - width) / 2;
            item.align = Qt::AlignHCenter;
        }
        item.rect = QRectF(x, lineTop, width, info.lineHeight);
        item.pageCountMark = line.contains(QChar(kPageCountMark));
        // Flagged as clipped when the line is wider than the box or more than half of it hangs
        // below the box's bottom.
        if (width > box.width() + kEpsilon || lineTop + info.lineHeight > box.bottom() + 0.5 * info.lineHeight)
            item.clipped = true;
        out.push_back(std::move(item));
    }

    // ---- band layout -------------------------------------------------------------------------

    struct Placed {
        const Element *element;
        QRectF box;      // after growth, before shifting
        // growth is the extra height a stretched text needs; shift is how far down the element
        // moves for memos grown above it.
        double growth;
        double shift;
        QStringList lines; // text elements
        TextInfo *info;
    };

    std::optional<LaidBand> layoutBand(Band &band, int number)
    {
        // A hidden band, or one whose beforePrint returns false, is skipped and takes no room;
        // number is the page number for page fields.
        if (!band.visible)
            return std::nullopt;
        if (band.beforePrint && !band.beforePrint(band))
            return std::nullopt;

        std::vector<Placed> placed;
        placed.reserve(band.elements().size());
        bool grew = false;
        for (const auto &ptr : band.elements()) {
            const Element &e = *ptr;
            if (!e.visible)
                continue;
            Placed p{&e, e.geometry, 0, 0, {}, nullptr};
            if (e.kind() == ElementKind::Label || e.kind() == ElementKind::DataText ||
                e.kind() == ElementKind::SystemField) {
                const auto &t = static_cast<const TextElement &>(e);
                TextInfo &info = infoOf(t);
                p.info = &info;
                const QString text = textOf(t, info, number);
                if (t.stretch || t.wordWrap) {
                    if (!text.isEmpty())
                        p.lines = wrapText(text, info.metrics, e.geometry.width());
                    if (t.stretch) {
                        // Three lines of 4.5 mm need 13.5 mm; in a 5 mm box the element grows by
                        // 8.5 mm.
                        const double needed = p.lines.size() * info.lineHeight;
                        if (needed > e.geometry.height() + kEpsilon) {
                            p.growth = needed - e.geometry.height();
                            p.box.setHeight(needed);
                            grew = true;
                        }
                    }
                } else if (!text.isEmpty()) {
                    p.lines << text;
                }
            }
            placed.push_back(std::move(p));
        }

        double bandGrowth = 0;
        if (grew) {
            // Everything that starts at or below the bottom of a grown memo moves down by what
            // the memo grew (plus what the memo itself was moved).
            std::vector<size_t> order(placed.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            // Ordered by design top, so each element is checked against every element above it.
            // Memo A (bottom 15) grows 8; B at top 20 grows 4 (bottom 25); C at top 30 moves
            // max(8, 8 + 4) = 12. An element beside a memo, starting above its bottom, does not
            // move.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return placed[a].element->geometry.top() < placed[b].element->geometry.top();
            });
            for (size_t oi = 0; oi < order.size(); ++oi) {
                Placed &e = placed[order[oi]];
                const double top = e.element->geometry.top();
                for (size_t oj = 0; oj < oi; ++oj) {
                    const Placed &s = placed[order[oj]];
                    if (s.growth > 0 && s.element->geometry.bottom() <= top + kEpsilon)
                        e.shift = std::max(e.shift, s.shift + s.growth);
                }
                // The band grows by the furthest any element now reaches beyond its design place:
                // 12 mm in the example above.
                bandGrowth = std::max(bandGrowth, e.shift + e.growth);
            }
        }

        LaidBand laid;
        laid.height = band.height + bandGrowth;
        if (band.background.isValid()) {
            PageItem fill;
            fill.kind = ItemKind::Fill;
            // A band background covers the whole printable width and the grown height.
            fill.rect = QRectF(0, 0, report.page.printableWidth(), laid.height);
            fill.brush = band.background;
            laid.items.push_back(std::move(fill));
        }
        for (Placed &p : placed) {
            const Element &e = *p.element;
            QRectF box = p.box.translated(0, p.shift);
            if (e.stretchWithBand)
                box.setBottom(box.bottom() + bandGrowth - p.shift);
            switch (e.kind()) {
            case ElementKind::Label:
            case ElementKind::DataText:
            case ElementKind::SystemField: {
                const auto &t = static_cast<const TextElement &>(e);
                if (t.background.isValid()) {
                    PageItem fill;
                    fill.kind = ItemKind::Fill;
                    fill.name = e.name;
                    fill.rect = box;
                    fill.brush = t.background;
                    laid.items.push_back(std::move(fill));
                }
                const TextInfo &info = *p.info;
                // A single line of a non-stretched text is placed by the vertical alignment;
                // wrapped or stretched text always starts at the box's top.
                if (p.lines.size() == 1 && !t.stretch) {
                    double top = box.top();
                    if (t.alignment & Qt::AlignVCenter)
                        top = box.top() + (box.height() - info.lineHeight) / 2;
                    else if (t.alignment & Qt::AlignBottom)
                        top = box.bottom() - info.lineHeight;
                    textLine(laid.items, t, info, p.lines.front(), box, top);
                } else {
                    double top = box.top();
                    for (const QString &line : std::as_const(p.lines)) {
                        // A wrapped text that does not stretch stops at its box's bottom, but its
                        // first line is always drawn.
                        if (!t.stretch && top + info.lineHeight > box.bottom() + kEpsilon && top > box.top())
                            break; // a wrapped one-line text keeps to its height
                        textLine(laid.items, t, info, line, box, top);
                        top += info.lineHeight;
                    }
                }
                break;
            }
            case ElementKind::Line: {
                const auto &l = static_cast<const Line &>(e);
                PageItem item;
                item.kind = ItemKind::Line;
                item.name = e.name;
                item.rect = box;
                item.pen = l.pen;
                laid.items.push_back(std::move(item));
                break;
            }
            case ElementKind::Shape: {
                const auto &s = static_cast<const Shape &>(e);
                PageItem item;
                item.kind = s.shape == ShapeKind::Ellipse     ? ItemKind::Ellipse
                            : s.shape == ShapeKind::RoundRect ? ItemKind::RoundRect
                                                              : ItemKind::Rect;
                item.name = e.name;
                item.rect = box;
                item.pen = s.pen;
                item.brush = s.brush;
                item.radius = s.radius;
                laid.items.push_back(std::move(item));
                break;
            }
            case ElementKind::Image: {
                const auto &i = static_cast<const Image &>(e);
                QImage image = i.image;
                if (i.source) {
                    QImage fresh = i.source();
                    if (!fresh.isNull())
                        image = fresh;
                }
                if (image.isNull())
                    break;
                PageItem item;
                item.kind = ItemKind::Image;
                item.name = e.name;
                QRectF target = box;
                if (!i.stretchImage) {
                    // Without stretching the image keeps its size at 96 pixels per inch (192 px is
                    // 50.8 mm). What falls outside the box is cut from both the target and the
                    // source.
                    const QSizeF natural(image.width() * 25.4 / 96.0, image.height() * 25.4 / 96.0);
                    target = QRectF(box.topLeft(), natural).intersected(box);
                    const QRect source(0, 0, int(target.width() / 25.4 * 96.0 + 0.5),
                                       int(target.height() / 25.4 * 96.0 + 0.5));
                    image = image.copy(source);
                } else if (i.keepAspect && image.width() > 0 && image.height() > 0) {
                    // Scaled to fit inside the box and kept at its top left corner.
                    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                    target = QRectF(box.topLeft(), scaled);
                }
                item.rect = target;
                item.image = image;
                laid.items.push_back(std::move(item));
                break;
            }
            }
        }
        return laid;
    }

    // ---- pages -------------------------------------------------------------------------------

    double bodyHeight() const { return report.page.printableHeight(); }

    double footerReserve() const
    {
        // A visible page footer's design height is kept free at the bottom of every page.
        const Band *footer = report.band(BandKind::PageFooter);
        return footer && footer->visible ? footer->height : 0;
    }

    // Puts a laid-out band at y on the page.
    void put(LaidBand &laid, bool body = false, bool title = false)
    {
        // body marks a band of the flow as on the page. A title alone does not make recordsPlaced
        // true, so a group asking for a new page does not leave the title alone on a page.
        if (body)
            bodyPlaced = true;
        if (body && !title)
            recordsPlaced = true;
        // Band coordinates become paper coordinates: the left margin, and the top margin plus the
        // current y.
        const double ox = report.page.margins.left();
        const double oy = report.page.margins.top() + y;
        for (PageItem &item : laid.items) {
            item.rect.translate(ox, oy);
            if (item.kind == ItemKind::Text)
                item.clip.translate(ox, oy);
            page.items.push_back(std::move(item));
        }
        y += laid.height;
    }

    void openPage()
    {
        ++pageNumber;
        page = Page();
        page.number = pageNumber;
        page.paperSize = report.page.paperSize();
        // Each page carries its own paper size and orientation, so the viewer and the renderer
        // need not ask the report.
        page.landscape = report.page.orientation == QPageLayout::Landscape;
        page.fonts = fonts;
        pageOpen = true;
        bodyPlaced = false;
        recordsPlaced = false;
        y = 0;
        // The flow stops where the footer starts: printable height 277 with a 15 mm footer gives
        // bottom 262.
        bottom = bodyHeight() - footerReserve();
        if (Band *header = report.band(BandKind::PageHeader)) {
            // On the first page the page header prints only if it asks to.
            if (pageNumber > 1 || header->printOnFirstPage) {
                if (auto laid = layoutBand(*header, pageNumber))
                    put(*laid);
            }
        }
        columnHeaderPending = report.band(BandKind::ColumnHeader) != nullptr;
        const Band *title = report.band(BandKind::Title);
        // On page 1 with a visible title the column header is held back; place() puts it after the
        // title, before the first band that is not the title.
        if (!(pageNumber == 1 && title && title->visible))
            placeColumnHeader();
    }

    void placeColumnHeader()
    {
        if (!columnHeaderPending)
            return;
        columnHeaderPending = false;
        if (auto laid = layoutBand(*report.band(BandKind::ColumnHeader), pageNumber))
            put(*laid);
    }

    void closePage(bool last)
    {
        if (!pageOpen)
            return;
        if (Band *footer = report.band(BandKind::PageFooter)) {
            // On the last page the footer prints only if it asks to.
            if (!last || footer->printOnLastPage) {
                if (auto laid = layoutBand(*footer, pageNumber)) {
                    // The footer is set at the bottom of the printable area by its laid-out
                    // height, wherever the flow ended.
                    y = bodyHeight() - laid->height;
                    put(*laid);
                }
            }
        }
        pageOpen = false;
        ready.push_back(std::move(page));
        page = Page();
    }

    // A new page, with the headers of the open groups that ask to be repeated.
    void newPage()
    {
        closePage(false);
        openPage();
        reprintGroupHeaders();
    }

    void reprintGroupHeaders()
    {
        if (!data)
            return;
        const auto &groups = report.groups();
        for (size_t i = 0; i < openGroups && i < groups.size(); ++i) {
            const auto &g = groups[i];
            if (g->reprintHeaderOnNewPage) {
                // The column header, if still held back, goes above the first repeated group
                // header.
                placeColumnHeader();
                if (auto laid = layoutBand(*g->header(), pageNumber))
                    placeLaid(*laid, g->header(), false);
            }
        }
    }

    // Only bands with a page number or "N of M" field are laid out again after a break; other
    // bands keep their layout.
    static bool dependsOnPage(const Band &band)
    {
        for (const auto &e : band.elements()) {
            if (e->kind() == ElementKind::SystemField) {
                const auto d = static_cast<const SystemField &>(*e).data;
                if (d == SystemData::PageNumber || d == SystemData::PageNofM)
                    return true;
            }
        }
        return false;
    }

    // Places a band of the flow (title, group bands, detail, summary).
    void place(Band *band)
    {
        if (!band)
            return;
        if (!pageOpen)
            openPage();
        auto laid = layoutBand(*band, pageNumber);
        if (!laid)
            return;
        // Any band but the title lets a held-back column header go first.
        if (band->kind() != BandKind::Title)
            placeColumnHeader();
        placeLaid(*laid, band, true);
    }

    void placeLaid(LaidBand &laid, Band *band, bool mayBreak)
    {
        if (!mayBreak) {
            // A reprinted header is placed as is, even past the bottom.
            put(laid); // a reprinted header is never a reason for another page
            return;
        }
        const bool title = band->kind() == BandKind::Title;
        if (y + laid.height <= bottom + kEpsilon) {
            put(laid, true, title);
            return;
        }
        // With nothing of the flow on the page yet, a new page would give no more room, so the
        // band is split at once.
        if (bodyPlaced) {
            newPage();
            placeColumnHeader();
            if (dependsOnPage(*band)) {
                if (auto again = layoutBand(*band, pageNumber))
                    laid = std::move(*again);
            }
            if (y + laid.height <= bottom + kEpsilon) {
                put(laid, true, title);
                return;
            }
        }
        // Taller than what a page holds: split between lines.
        while (y + laid.height > bottom + kEpsilon) {
            // The cut moves up to the top of any text line it would cross. Room 30 with a line at
            // 28–32.5: cut 28. The first part is 28 high and the rest is moved up by 28.
            const double room = bottom - y;
            double cut = room;
            for (const PageItem &item : laid.items) {
                if (item.kind == ItemKind::Text && item.rect.top() < cut - kEpsilon &&
                    item.rect.bottom() > cut + kEpsilon)
                    cut = item.rect.top();
            }
            // When the first line itself crosses the cut, the cut would be 0 and nothing would
            // move on, so the band is cut through that line.
            if (cut <= kEpsilon)
                cut = room; // one line taller than the page: cut it anyway
            LaidBand first, rest;
            first.height = cut;
            rest.height = laid.height - cut;
            for (PageItem &item : laid.items) {
                if (item.rect.bottom() <= cut + kEpsilon) {
                    first.items.push_back(std::move(item));
                } else if (item.rect.top() >= cut - kEpsilon || item.kind == ItemKind::Text) {
                    item.rect.translate(0, -cut);
                    item.clip.translate(0, -cut);
                    rest.items.push_back(std::move(item));
                } else {
                    PageItem upper = item;
                    upper.rect.setBottom(cut);
                    first.items.push_back(std::move(upper));
                    item.rect.setTop(cut);
                    item.rect.translate(0, -cut);
                    rest.items.push_back(std::move(item));
                }
            }
            put(first, true, title);
            newPage();
            placeColumnHeader();
            laid = std::move(rest);
            // A page with no room left and nothing to cut would loop for ever; the rest is then
            // placed as is.
            if (room <= kEpsilon && cut <= kEpsilon)
                break;
        }
        put(laid, true, title);
    }

    // ---- the flow ----------------------------------------------------------------------------

    QVariant keyOf(const Group &g)
    {
        if (g.keyOf)
            return g.keyOf();
        // With no callback, data set or field name, the key is an invalid QVariant. It equals
        // itself on every record, so the group never ends before the data does.
        if (!data || g.fieldName.isEmpty())
            return QVariant();
        db::Field *f = data->fieldByName(g.fieldName);
        return f->value();
    }

    void start()
    {
        phase = Phase::Records;
        // The print time is taken now unless the report fixes a valid one.
        if (!report.fixedPrintDateTime || !report.printDateTime.isValid())
            report.printDateTime = QDateTime::currentDateTime();
        if (report.beforePrint)
            report.beforePrint(report);
        data = report.dataSet();
        bool empty = true;
        if (data) {
            // A forward-only data set read before runs again from its first record.
            db::startReading(*data);
            dataAlive = data;
            // A forward-only one cannot go back to where it was: it stays where the layout ends.
            if (!data->uniDirectional())
                bookmark = data->bookmark();
            data->disableControls();
            controlsHeld = true;
            data->first();
            empty = data->eof();
        } else {
            // With no data set the report runs as one record: the detail prints once.
            empty = false;
        }
        haveRecord = !empty;
        if (empty && !report.printIfEmpty) {
            finish();
            return;
        }
        openPage();
        if (Band *title = report.band(BandKind::Title))
            place(title);
        // An empty report with printIfEmpty still gets its title, summary and page bands.
        if (!haveRecord)
            endFlow();
    }

    // One record: the headers of the groups it starts, the detail, the footers of the groups
    // that end with it.
    void stepRecord()
    {
        const auto &groups = report.groups();
        if (!data) {
            firstRecord = false;
            place(report.band(BandKind::Detail));
            haveRecord = false;
            endFlow();
            return;
        }
        if (firstRecord) {
            // On the first record every group's key is recorded, and pendingLevel 0 sends all
            // group headers out with the first detail.
            groupKeys.assign(groups.size(), QVariant());
            for (size_t i = 0; i < groups.size(); ++i)
                groupKeys[i] = keyOf(*groups[i]);
            pendingLevel = 0;
        }
        firstRecord = false;
        Band *detail = report.band(BandKind::Detail);
        if (pendingLevel < groups.size())
            startGroups(pendingLevel, detail);
        else
            place(detail);
        pendingLevel = groups.size();
        if (data->uniDirectional()) {
            stepForward();
            return;
        }
        data->next();
        if (data->eof()) {
            closeGroups(0);
            haveRecord = false;
            endFlow();
            return;
        }
        // which groups end here
        size_t level = groups.size();
        std::vector<QVariant> keys(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            keys[i] = keyOf(*groups[i]);
            // level is the outermost group whose key changed; all inner ones end with it. With
            // groups country and city, a new city only gives level 1; a new country gives level 0
            // and closes both.
            if (level == groups.size() && keys[i] != groupKeys[i])
                level = i;
        }
        if (level < groups.size()) {
            // The footers are laid out on the last record of the ending groups, then the data set
            // moves forward again.
            data->prior();
            closeGroups(level);
            data->next();
            groupKeys = keys;
            pendingLevel = level; // their headers go with the next detail
        }
    }

    // The move to the next record of a forward-only data set, which cannot step back to the
    // last record of a group that ends: the keys of the next record are read where it waits,
    // ahead of the current one, and the footers are laid out before moving on.
    void stepForward()
    {
        const auto &groups = report.groups();
        // The next record's row is read in place through cellValue, so the current record stays
        // current while the footers are laid out.
        const int ahead = data->currentRow() + 1;
        if (!data->hasRow(ahead)) {
            // With no row ahead, every group closes on the current record; next() then takes the
            // data set to its end.
            closeGroups(0);
            data->next();
            haveRecord = false;
            endFlow();
            return;
        }
        size_t level = groups.size();
        std::vector<QVariant> keys(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group &g = *groups[i];
            // A key computed from the current record is only known after the move, and the
            // data set refuses to come back for the footers: prior() says so.
            if (g.keyOf)
                data->prior();
            keys[i] = g.fieldName.isEmpty() ? QVariant()
                                            : data->cellValue(ahead, data->fieldByName(g.fieldName)->index());
            if (level == groups.size() && keys[i] != groupKeys[i])
                level = i;
        }
        if (level < groups.size())
            closeGroups(level);
        data->next();
        if (level < groups.size()) {
            groupKeys = keys;
            pendingLevel = level; // their headers go with the next detail
        }
    }

    // The footers of the groups from `level` on, innermost first, on the group's last record.
    void closeGroups(size_t level)
    {
        const auto &groups = report.groups();
        // Innermost footer first. With 3 groups and level 1: group 2's footer, then group 1's.
        for (size_t i = groups.size(); i-- > level;) {
            // A footer that moves to a new page brings its own group's header, and the outer ones,
            // along with it.
            openGroups = i + 1; // a footer moved on is still under its group's header
            place(groups[i]->footer());
            openGroups = i;
        }
    }

    // The headers of the groups from `level` on and the detail of their first record. A header
    // is never left at the foot of a page without its first row: when they do not fit together
    // in what is left of the page, they all go on to the next one.
    void startGroups(size_t level, Band *detail)
    {
        const auto &groups = report.groups();
        if (!pageOpen)
            openPage();
        // Only the groups outside level count as open while these headers are placed, so a break
        // here repeats just those.
        openGroups = level;
        // The new page is only forced once records are on the current one, so a group opening the
        // report does not leave a page with no records.
        if (groups[level]->startNewPage && recordsPlaced)
            newPage();
        placeColumnHeader();
        struct Block {
            size_t group; // groups' size for the detail
            Band *band;
            LaidBand laid;
        };
        std::vector<Block> block;
        double height = 0;
        for (size_t i = level; i < groups.size(); ++i) {
            if (auto laid = layoutBand(*groups[i]->header(), pageNumber)) {
                height += laid->height;
                block.push_back({i, groups[i]->header(), std::move(*laid)});
            }
        }
        const bool headers = !block.empty();
        if (detail) {
            if (auto laid = layoutBand(*detail, pageNumber)) {
                height += laid->height;
                block.push_back({groups.size(), detail, std::move(*laid)});
            }
        }
        // Headers and the detail go together. y 240, bottom 262, headers 10 + detail 15 = 25 > 22:
        // all move to a new page. On a page with no flow band yet they are placed as they come,
        // split if need be.
        if (headers && bodyPlaced && y + height > bottom + kEpsilon) {
            newPage();
            placeColumnHeader();
            for (Block &b : block) {
                if (dependsOnPage(*b.band)) {
                    if (auto again = layoutBand(*b.band, pageNumber))
                        b.laid = std::move(*again);
                }
            }
        }
        for (Block &b : block) {
            // Each header is placed with only the outer groups open, so a break inside it repeats
            // the outer headers and not itself; the detail is placed with every group open.
            openGroups = b.group;
            placeLaid(b.laid, b.band, true);
        }
        openGroups = groups.size();
    }

    void endFlow()
    {
        if (!pageOpen)
            openPage();
        place(report.band(BandKind::Summary));
        // A column header still held back, after a title on an otherwise empty report, is placed
        // before the page ends.
        placeColumnHeader();
        closePage(true);
        finish();
    }

    void finish()
    {
        phase = Phase::Done;
        release();
    }
};

Paginator::Paginator(Report &report) : d(std::make_unique<Impl>(report)) {}

// Destroying the Impl releases the data set even when the layout did not reach its end.
Paginator::~Paginator() = default;

void Paginator::setKnownPageCount(int count)
{
    // Affects only page-count fields laid out after this call; pages already finished keep the
    // mark.
    d->knownPageCount = count;
}

std::optional<Page> Paginator::next()
{
    if (d->phase == Impl::Phase::NotStarted) {
        try {
            d->start();
        } catch (...) {
            // On an error the data set is released and the phase becomes Done, so later calls
            // return what is ready and then nothing.
            d->finish();
            throw;
        }
    }
    // Records and bands are stepped until at least one page is finished or the layout ends; pages
    // already queued are handed out without any further layout.
    while (d->ready.empty() && d->phase == Impl::Phase::Records) {
        try {
            if (d->haveRecord)
                d->stepRecord();
            else
                d->endFlow();
        } catch (...) {
            d->finish();
            throw;
        }
    }
    if (d->ready.empty())
        return std::nullopt;
    Page p = std::move(d->ready.front());
    d->ready.pop_front();
    ++d->pagesOut;
    return p;
}

bool Paginator::atEnd() const
{
    // True only once the layout is over and every finished page has been handed out.
    return d->phase == Impl::Phase::Done && d->ready.empty();
}

int Paginator::pagesDone() const
{
    return d->pagesOut;
}

} // namespace report
