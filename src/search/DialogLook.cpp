#include "search/DialogLook.h"

#include "ui/ToolBarStyle.h"

#include <QPainter>
#include <QPixmap>

namespace search {

QIcon okGlyph()
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(ui::toolbar::GlyphSize * scale, ui::toolbar::GlyphSize * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(1.5, 6.5), QPointF(4.5, 9.5), QPointF(10.5, 2.5)});
        p.end();
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace search
