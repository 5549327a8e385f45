/*
 * Builds the figures the annotation tools draw, each as a repaint rectangle plus a drawing closure
 * that captures its inputs by value, so the figure can be drawn later without the arguments it was
 * built from. The rectangle and ellipse round both corners to a pixel box first; the arrow takes
 * both its bounds and its strokes from Arrow.h; the mosaic works in the picture's device pixels;
 * the text is placed from font metrics. Input that yields nothing to draw returns a default
 * figure, which drawsNothing() reports.
 */
#include "capture/AnnotationFigure.h"

#include "capture/Arrow.h"
#include "capture/EllipseOutline.h"
#include "capture/Mosaic.h"
#include "common/Units.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace capture {

namespace {

struct PixelBox {
    int left, top, right, bottom;
};

// Rounds each corner with common::roundHalfEven and orders the results, so corners (10.4, 20) and
// (3.6, 5) give left 4, top 5, right 10, bottom 20 whichever corner came first.
PixelBox pixelBox(float x1, float y1, float x2, float y2) {
    const int ax = common::roundHalfEven(x1);
    const int ay = common::roundHalfEven(y1);
    const int bx = common::roundHalfEven(x2);
    const int by = common::roundHalfEven(y2);
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// The box's pixels with one pixel of slack for the pen.
QRect boundsOf(const PixelBox& box) {
    // QRect built from two points includes both, so the box 4..10 becomes x 3..11, nine pixels
    // wide.
    return QRect(QPoint(box.left - 1, box.top - 1), QPoint(box.right + 1, box.bottom + 1));
}

} // namespace

AnnotationFigure rectangleFigure(float x1, float y1, float x2, float y2, const QColor& color) {
    const PixelBox box = pixelBox(x1, y1, x2, y2);
    const QColor pen = color;
    // Filled one-pixel strips rather than a stroked rectangle: exact at any
    // device pixel ratio, and a zero-size box still shows its one pixel.
    auto draw = [box, pen](QPainter& painter) {
        // Both edge pixels are counted: left 4 and right 10 give a width of 7, and a box whose
        // corners round together gives 1.
        const int w = box.right - box.left + 1;
        const int h = box.bottom - box.top + 1;
        painter.fillRect(QRect(box.left, box.top, w, 1), pen);
        painter.fillRect(QRect(box.left, box.bottom, w, 1), pen);
        painter.fillRect(QRect(box.left, box.top, 1, h), pen);
        painter.fillRect(QRect(box.right, box.top, 1, h), pen);
    };
    return {boundsOf(box), draw};
}

AnnotationFigure ellipseFigure(float x1, float y1, float x2, float y2, const QColor& color) {
    const PixelBox box = pixelBox(x1, y1, x2, y2);
    // Unlike the rectangle, a box with no width or no height draws nothing.
    if (box.right == box.left || box.bottom == box.top) {
        return {};
    }
    // The outline covers left .. right - 1 and top .. bottom - 1. Filled
    // rectangles, as for the rectangle figure, keep it inside that box at any
    // pixel ratio.
    const QList<QRect> outline =
        ellipseOutline(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
    const QColor pen = color;
    auto draw = [outline, pen](QPainter& painter) {
        for (const QRect& run : outline) {
            painter.fillRect(run, pen);
        }
    };
    return {boundsOf(box), draw};
}

AnnotationFigure arrowFigure(float x1, float y1, float x2, float y2, const QColor& color) {
    // The bounds are empty only when arrowHead finds tail and tip coincide, so this check also
    // stands for a zero-length arrow.
    const QRect bounds = arrowBounds(x1, y1, x2, y2, kHeadLength);
    if (bounds.isEmpty()) {
        return {};
    }
    auto draw = [=](QPainter& painter) {
        PainterLineTarget target(painter);
        Arrow(target, x1, y1, x2, y2, kHeadLength, color);
    };
    return {bounds, draw};
}

AnnotationFigure mosaicFigure(float x1, float y1, float x2, float y2, const QImage& picture) {
    // The box is converted to the picture's device pixels so the mosaic blocks are computed on
    // real pixels rather than logical ones.
    const double ratio = picture.devicePixelRatio();
    const QRect pixels = common::devicePixelRect(std::min(x1, x2), std::min(y1, y2),
                                                 std::abs(x2 - x1), std::abs(y2 - y1), ratio);
    const QImage blocks = mosaicFor(picture, pixels, kMosaicKey);
    // A null block image means there is nothing to cover, and the figure stays empty.
    if (blocks.isNull()) {
        return {};
    }
    // Dividing by the ratio maps the device-pixel box back to logical coordinates, so the blocks
    // land exactly on the pixels they were computed from.
    const QRectF target(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                        pixels.height() / ratio);
    auto draw = [target, blocks](QPainter& painter) {
        painter.save();
        // Turning off smooth scaling keeps block edges hard if the painter scales the image to the
        // device pixel ratio.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, blocks);
        painter.restore();
    };
    return {target.toAlignedRect(), draw};
}

AnnotationFigure textFigure(QPoint topLeft, const QString& text, const QFont& font,
                            const QColor& color) {
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetrics metrics(font);
    // drawText takes a baseline, so the ascent moves it down from the top of the character cell.
    const QPoint baseline = topLeft + QPoint(0, metrics.ascent());
    const QRect ink = metrics.boundingRect(text).translated(baseline);
    const QRect cell(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height()));
    const QColor pen = color;
    auto draw = [baseline, text, font, pen](QPainter& painter) {
        painter.setFont(font);
        painter.setPen(pen);
        painter.drawText(baseline, text);
    };
    // Glyph ink can reach past the advance width and the cell, so the bounds cover both, plus 2 px
    // of slack.
    return {(ink | cell).adjusted(-2, -2, 2, 2), draw};
}

} // namespace capture
