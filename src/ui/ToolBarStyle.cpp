#include "ui/ToolBarStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

namespace ui {

namespace toolbar {

QColor captionColor()
{
    return QColor(0x00, 0x00, 0x80);
}

QColor checkedColor()
{
    return QColor(0xFF, 0xE8, 0x9C);
}

QFont captionFont(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(10);
    return f;
}

} // namespace toolbar

namespace {

const QColor frameShadow(0xA0, 0xA0, 0xA0);
const QColor frameDark(0x80, 0x80, 0x80);

// Each glyph is drawn on a 12 x 12 grid.
void drawGlyph(QPainter &p, Glyph glyph)
{
    const QColor ink(0x30, 0x30, 0x30);
    const QColor navy = toolbar::captionColor();
    const QColor green(0x1E, 0x8C, 0x2E);
    const QColor red(0xC8, 0x20, 0x20);
    const QColor paper(0xFF, 0xFF, 0xF4);
    const QColor yellow(0xF0, 0xC0, 0x30);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);

    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Exit: {  // a door and an arrow leaving it
        p.setPen(QPen(QColor(0x8B, 0x5A, 0x2B), 1));
        p.setBrush(QColor(0xD9, 0xA4, 0x65));
        p.drawRect(QRectF(1.5, 0.5, 5, 11));
        p.setPen(QPen(green, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(5.5, 6), QPointF(11, 6));
        p.drawPolyline(QPolygonF{QPointF(8.5, 3.5), QPointF(11, 6), QPointF(8.5, 8.5)});
        break;
    }
    case Glyph::Find:
    case Glyph::Search: {  // a magnifying glass
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(0xCF, 0xE8, 0xFF));
        p.drawEllipse(QRectF(1, 1, 7, 7));
        p.setPen(QPen(glyph == Glyph::Find ? navy : green, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7.3, 7.3), QPointF(10.8, 10.8));
        break;
    }
    case Glyph::Details: {  // a sheet with lines
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 0.5, 7, 11));
        p.setPen(QPen(navy, 1));
        for (qreal y : {3.0, 5.5, 8.0})
            p.drawLine(QPointF(4, y), QPointF(8, y));
        break;
    }
    case Glyph::Print: {  // a printer with its sheet
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(3, 0.5, 6, 4));
        p.setBrush(QColor(0xB8, 0xB8, 0xB8));
        p.drawRoundedRect(QRectF(0.5, 4.5, 11, 5), 1, 1);
        p.setBrush(paper);
        p.drawRect(QRectF(3, 7.5, 6, 4));
        p.setPen(QPen(green, 1));
        p.drawPoint(QPointF(10, 6));
        break;
    }
    case Glyph::Chart: {  // three bars
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRect(QRectF(1, 6, 3, 5));
        p.setBrush(green);
        p.drawRect(QRectF(4.5, 2, 3, 9));
        p.setBrush(navy);
        p.drawRect(QRectF(8, 4, 3, 7));
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(0.5, 11.5), QPointF(11.5, 11.5));
        break;
    }
    case Glyph::New: {  // a sheet with its corner folded and a star
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawPolygon(QPolygonF{QPointF(1.5, 0.5), QPointF(7, 0.5), QPointF(9.5, 3), QPointF(9.5, 11.5),
                                QPointF(1.5, 11.5)});
        p.setPen(QPen(yellow.darker(130), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 5), QPointF(9, 11));
        p.drawLine(QPointF(6, 8), QPointF(12, 8));
        break;
    }
    case Glyph::Edit: {  // a pencil
        p.setPen(QPen(ink, 1));
        p.setBrush(yellow);
        QPainterPath pencil;
        pencil.moveTo(2, 10);
        pencil.lineTo(9, 3);
        pencil.lineTo(11, 5);
        pencil.lineTo(4, 12);
        pencil.lineTo(1, 12);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.setBrush(red);
        p.drawPolygon(QPolygonF{QPointF(9, 3), QPointF(10, 2), QPointF(12, 4), QPointF(11, 5)});
        break;
    }
    case Glyph::Delete: {  // a red cross
        p.setPen(QPen(red, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 2), QPointF(10, 10));
        p.drawLine(QPointF(10, 2), QPointF(2, 10));
        break;
    }
    case Glyph::Filter: {  // a funnel
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(0x6C, 0xA6, 0xE0));
        p.drawPolygon(QPolygonF{QPointF(0.5, 1), QPointF(11.5, 1), QPointF(7, 6.5), QPointF(7, 11),
                                QPointF(5, 11.5), QPointF(5, 6.5)});
        break;
    }
    case Glyph::Save: {  // a diskette
        p.setPen(QPen(ink, 1));
        p.setBrush(navy);
        p.drawRect(QRectF(0.5, 0.5, 11, 11));
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 0.5, 7, 4));
        p.setBrush(QColor(0xD0, 0xD0, 0xD0));
        p.drawRect(QRectF(3, 7, 6, 4.5));
        break;
    }
    case Glyph::Cancel: {  // a red circle, barred
        p.setPen(QPen(red, 1.6));
        p.drawEllipse(QRectF(1, 1, 10, 10));
        p.drawLine(QPointF(3, 9), QPointF(9, 3));
        break;
    }
    case Glyph::Preview: {  // a sheet under a magnifying glass
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(0.5, 0.5, 7, 10));
        p.setBrush(QColor(0xCF, 0xE8, 0xFF));
        p.drawEllipse(QRectF(4, 4, 5, 5));
        p.setPen(QPen(navy, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.3, 8.3), QPointF(11, 11));
        break;
    }
    }
}

QPixmap glyphPixmap(Glyph glyph, int scale)
{
    QPixmap pm(toolbar::GlyphSize * scale, toolbar::GlyphSize * scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.scale(scale, scale);
    drawGlyph(p, glyph);
    p.end();
    pm.setDevicePixelRatio(scale);
    return pm;
}

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    if (glyph == Glyph::None)
        return QIcon();
    QIcon icon;
    icon.addPixmap(glyphPixmap(glyph, 1));
    icon.addPixmap(glyphPixmap(glyph, 2));
    return icon;
}

void makeWhite(QWidget *widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// ToolBarButton ---------------------------------------------------------------------

ToolBarButton::ToolBarButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(toolbar::GlyphSize, toolbar::GlyphSize));
    setFixedSize(toolbar::ButtonWidth, toolbar::ButtonHeight);
    setFont(toolbar::captionFont(font()));
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, toolbar::captionColor());
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, toolbar::captionColor());
    setPalette(pal);
}

QSize ToolBarButton::sizeHint() const
{
    return QSize(toolbar::ButtonWidth, toolbar::ButtonHeight);
}

void ToolBarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);

    const bool enabled = isEnabled();
    const bool down = isDown() || isChecked();
    const bool hot = enabled && underMouse();
    if (down || hot) {
        // The flat button's frame: raised under the mouse, sunken while pressed.
        const QColor topLeft = down ? frameDark : QColor(Qt::white);
        const QColor bottomRight = down ? QColor(Qt::white) : frameDark;
        // A button that stays pressed (a state that is on) stands out from one held down.
        if (isChecked())
            p.fillRect(r.adjusted(1, 1, -1, -1), toolbar::checkedColor());
        else if (down)
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0xF0, 0xF0, 0xF0));
        p.setPen(frameShadow);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(topLeft);
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
        p.setPen(bottomRight);
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    const int shift = down ? 1 : 0;

    const int glyphTop = 2;
    if (!icon().isNull()) {
        const QPixmap pm = icon().pixmap(iconSize(), devicePixelRatio(),
                                         enabled ? QIcon::Normal : QIcon::Disabled);
        const int x = (r.width() - iconSize().width()) / 2 + shift;
        p.drawPixmap(x, glyphTop + shift, pm);
    }

    const QRect textRect(r.left() + 1 + shift, glyphTop + iconSize().height() + shift, r.width() - 2,
                         r.height() - glyphTop - iconSize().height() - 1);
    p.setFont(font());
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        flags |= Qt::TextHideMnemonic;
    p.setPen(enabled ? toolbar::captionColor() : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, flags, text());
}

// ToolBarSeparator ------------------------------------------------------------------

ToolBarSeparator::ToolBarSeparator(int width, bool divider, QWidget *parent)
    : QWidget(parent)
    , m_divider(divider)
{
    setFixedSize(width, toolbar::ButtonHeight);
    makeWhite(this);
}

void ToolBarSeparator::paintEvent(QPaintEvent *)
{
    if (!m_divider)
        return;
    QPainter p(this);
    const int x = width() / 2 - 1;
    p.setPen(frameShadow);
    p.drawLine(x, 1, x, height() - 2);
    p.setPen(Qt::white);
    p.drawLine(x + 1, 1, x + 1, height() - 2);
}

// ToolBarRow ------------------------------------------------------------------------

ToolBarRow::ToolBarRow(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(toolbar::BarHeight);
    makeWhite(this);
    m_layout->setContentsMargins(0, 0, 0, toolbar::BarHeight - toolbar::ButtonHeight);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void ToolBarRow::addWidget(QWidget *widget)
{
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

ToolBarButton *ToolBarRow::addButton(const QString &objectName, const QString &caption,
                                     const QString &hint, Glyph glyph)
{
    auto *button = new ToolBarButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyphIcon(glyph));
    addWidget(button);
    return button;
}

ToolBarButton *ToolBarRow::insertButton(QWidget *before, const QString &objectName, const QString &caption,
                                        const QString &hint, Glyph glyph)
{
    auto *button = new ToolBarButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyphIcon(glyph));
    const int at = m_layout->indexOf(before);
    m_layout->insertWidget(at < 0 ? m_layout->count() - 1 : at, button);
    return button;
}

ToolBarSeparator *ToolBarRow::addSeparator(const QString &objectName, int width)
{
    auto *separator = new ToolBarSeparator(width, false, this);
    separator->setObjectName(objectName);
    addWidget(separator);
    return separator;
}

ToolBarSeparator *ToolBarRow::addDivider(const QString &objectName, int width)
{
    auto *divider = new ToolBarSeparator(width, true, this);
    divider->setObjectName(objectName);
    addWidget(divider);
    return divider;
}

// BevelLine -------------------------------------------------------------------------

BevelLine::BevelLine(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(toolbar::BevelHeight);
}

void BevelLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int y = height() - 2;
    p.setPen(frameShadow);
    p.drawLine(0, y, width() - 1, y);
    p.setPen(Qt::white);
    p.drawLine(0, y + 1, width() - 1, y + 1);
}

// ToolBarPanel ----------------------------------------------------------------------

ToolBarPanel::ToolBarPanel(QWidget *parent)
    : QFrame(parent)
    , m_topStrip(new QFrame(this))
    , m_toolBar(new ToolBarRow(this))
    , m_bevel(new BevelLine(this))
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    m_topStrip->setObjectName(QStringLiteral("Panel_TopToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_bevel->setObjectName(QStringLiteral("Bevel_Panel"));

    setFrameShape(QFrame::NoFrame);
    setFixedHeight(toolbar::PanelHeight);
    makeWhite(this);
    m_topStrip->setFrameShape(QFrame::NoFrame);
    m_topStrip->setFixedHeight(toolbar::StripHeight);
    makeWhite(m_topStrip);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topStrip);
    layout->addWidget(m_toolBar);
    layout->addStretch(1);
    // The bottom line lies over the foot of the bar, outside the layout.
    m_bevel->raise();
}

void ToolBarPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_bevel->setGeometry(0, height() - toolbar::BevelHeight, width(), toolbar::BevelHeight);
}

} // namespace ui
