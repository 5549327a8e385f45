/*
 * Sizes a button's face strip in pixel cells from its HIMETRIC size, and copies single cells out
 * of the strip image into pictures of their own.
 */
#include "unshipped/controls/FrameStrip.h"

#include "unshipped/controls/ControlUnits.h"

#include <QPainter>

namespace unshipped::controls {

int FrameWidth(const unshipped::Picture& strip, qint32 style) {
    // A strip 10583.344 HIMETRIC wide in style 1 is 400 pixels, so each of its ten cells is 40
    // pixels wide.
    const double cells = style == 0 ? 5.0 : 10.0;
    return common::roundHalfEven(strip.himetricWidth() / kHimetricPerPixel / cells);
}

int FrameHeight(const unshipped::Picture& strip) {
    return common::roundHalfEven(strip.himetricHeight() / kHimetricPerPixel);
}

unshipped::Picture CapturePicture(const QImage& source, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) {
        return {};
    }
    QImage cell(w, h, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::black);
    {
        QPainter painter(&cell);
        // Source composition copies alpha as it is instead of blending over the black fill, which
        // shows only where the rectangle leaves the source.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Device pixels of the source map one to one onto the cell.
        QImage plain = source;
        plain.setDevicePixelRatio(1.0);
        painter.drawImage(QPoint(0, 0), plain, QRect(x, y, w, h));
    }
    return BitmapToPicture(std::move(cell));
}

unshipped::Picture BitmapToPicture(QImage bitmap) {
    return unshipped::Picture(std::move(bitmap));
}

} // namespace unshipped::controls
