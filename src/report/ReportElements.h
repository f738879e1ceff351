#pragma once
// The printable items of a report band, positioned in millimetres from the band's top left
// corner. A band owns its elements; see Report.h for how bands and reports fit together.
//
//     auto *nome = band->addField({20, 1, 80, 4.5}, "Nome");          // a data field
//     nome->font.setBold(true);
//     auto *valor = band->addField({105, 1, 25, 4.5}, "Distancia KM");
//     valor->alignment = Qt::AlignRight;
//     valor->displayFormat = "##,###,##0.00";                         // db::formatFloat
//     auto *obs = band->addMemo({20, 6, 170, 4.5}, "Observação");     // grows with its text
//     band->addLabel({0, 1, 18, 4.5}, "Nome:");
//     band->addLine({0, 12, 190, 0});                                 // moves down with the memo
//     band->addSystemField({150, 1, 40, 4.5}, SystemData::PageNumber, "Página: ");
//
// Text is laid out with the font in points; a plain text element keeps one line and its
// text is cut at its right edge; a memo (stretch = true) wraps its text into as many lines as
// it needs, and every element that starts below the memo's bottom moves down by what the
// memo grew (the band grows with it).
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class DataSet;
}

namespace report {

class Band;

enum class ElementKind { Label, DataText, SystemField, Line, Shape, Image };

// What a system field prints.
enum class SystemData {
    Date,         // date of printing, "dd/mm/yyyy"
    Time,         // time of printing, "hh:nn:ss"
    DateTime,     // date and time of printing, "dd/mm/yyyy hh:nn:ss"
    PageNumber,   // number of the page
    PageCount,    // number of pages of the report (the whole report is laid out first)
    PageNofM,     // "N de M"
    UserName,     // Report::userName
    ReportTitle,  // Report::title
};

class Element {
public:
    explicit Element(ElementKind kind) : m_kind(kind) {}
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    ElementKind kind() const { return m_kind; }
    Band *band() const { return m_band; }

    // The element's name (QRLabel1, ppLogo); item rectangles of laid-out pages carry it.
    QString name;
    // Millimetres, relative to the band's top left corner.
    QRectF geometry;
    bool visible = true;
    // Lines and shapes: the bottom follows the band when a memo makes the band taller.
    bool stretchWithBand = false;

    // Short-hands for geometry.
    double left() const { return geometry.left(); }
    double top() const { return geometry.top(); }
    double width() const { return geometry.width(); }
    double height() const { return geometry.height(); }
    double right() const { return geometry.right(); }
    void setLeft(double mm) { geometry.moveLeft(mm); }
    void setTop(double mm) { geometry.moveTop(mm); }
    void setWidth(double mm) { geometry.setWidth(mm); }
    void setHeight(double mm) { geometry.setHeight(mm); }

private:
    friend class Band;
    ElementKind m_kind;
    Band *m_band = nullptr;
};

// What the text elements share.
class TextElement : public Element {
public:
    using Element::Element;
    // Point size, family, bold, italic, underline. What is not set here comes from the
    // report's default font (so `font.setBold(true)` gives the report's font in bold).
    QFont font;
    QColor color = Qt::black;
    // Horizontal: AlignLeft, AlignRight, AlignHCenter; vertical: AlignTop (default),
    // AlignVCenter, AlignBottom within the element's height (one-line texts).
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Background; transparent unless set.
    QColor background;
    // A memo: the text wraps at the element's width (and at its line breaks) and the element
    // grows downward to hold every line; never shorter than its design height.
    bool stretch = false;
    // One-line texts: wrap as a memo does but without growing (lines beyond the height are
    // cut). Ignored for memos, which always wrap.
    bool wordWrap = false;
    // Numbers through db::formatFloat, dates through db::formatDateTime; a Boolean as
    // "true text;false text". Empty: the field's own display text (or the value's text).
    QString displayFormat;
    // Text printed before and after the value ("Página: ").
    QString prefix;
    QString suffix;
    // A text element whose text comes out empty prints nothing (its memo keeps its height).
};

class Label : public TextElement {
public:
    Label() : TextElement(ElementKind::Label) {}
    QString text;
};

// A value of the current record of the report's data set (or of `dataSet` when set), or of
// a function evaluated when the band prints.
class DataText : public TextElement {
public:
    DataText() : TextElement(ElementKind::DataText) {}
    // Field of the data set, found by name without regard to case when the report starts.
    QString fieldName;
    // nullptr: the report's data set.
    db::DataSet *dataSet = nullptr;
    // When set, the value printed instead of a field's (the text through displayFormat).
    std::function<QVariant()> value;
};

class SystemField : public TextElement {
public:
    SystemField() : TextElement(ElementKind::SystemField) {}
    SystemData data = SystemData::PageNumber;
    // Date and time kinds: db::formatDateTime format ("dd/mm/yy hh:nn"); empty: the kind's.
    // Page kinds: db::formatFloat format; empty: plain digits.
};

// A line from the geometry's top left to its bottom right corner: width 0 gives a vertical
// line, height 0 a horizontal one.
class Line : public Element {
public:
    Line() : Element(ElementKind::Line) {}
    // Width in millimetres: 0.2 mm (about 0.57 pt) by default.
    QPen pen{QBrush(Qt::black), 0.2};
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse };

// A frame or a filled area.
class Shape : public Element {
public:
    Shape() : Element(ElementKind::Shape) {}
    ShapeKind shape = ShapeKind::Rectangle;
    // Width in millimetres; Qt::NoPen for none.
    QPen pen{QBrush(Qt::black), 0.2};
    QBrush brush = Qt::NoBrush;
    // Corner radius of a RoundRect, millimetres.
    double radius = 2;
};

class Image : public Element {
public:
    Image() : Element(ElementKind::Image) {}
    QImage image;
    // When set, asked when the band prints; a null image keeps `image`.
    std::function<QImage()> source;
    // Scale the picture into the element's rectangle (stretch), keeping the aspect ratio
    // when keepAspect; otherwise it is drawn at 96 dpi from the top left, cut at the edges.
    bool stretchImage = true;
    bool keepAspect = false;
    // Free for the owner (the listings mark a loaded logo with 1).
    int tag = 0;
};

} // namespace report
