/*
 * Paints the program icon in a 64-unit square scaled to each pixel size. Every size is painted
 * separately into one QIcon, from which Qt picks the nearest size.
 */
#include "app/tray/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app::tray {

namespace {
QPixmap paintIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 px one unit is 0.25 px; at 64 px it is one pixel.
    painter.scale(size / 64.0, size / 64.0);
    QPainterPath square;
    square.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.fillPath(square, QColor(0x1c, 0x8d, 0xed));
    QPen dashed(Qt::white, 3);
    // Dash lengths count in pen widths: with a width of 3, that is dashes of 5 units and gaps of
    // 3.
    dashed.setDashPattern({5.0 / 3.0, 1.0});
    painter.setPen(dashed);
    painter.drawRect(QRectF(14, 14, 30, 30));
    QPen plus(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(plus);
    painter.drawLine(QPointF(47, 39), QPointF(47, 53));
    painter.drawLine(QPointF(40, 46), QPointF(54, 46));
    return pixmap;
}
} // namespace

QIcon programIcon() {
    QIcon icon;
    // Each size is painted fresh rather than scaled down from a larger pixmap.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(paintIcon(size));
    }
    return icon;
}

} // namespace app::tray
