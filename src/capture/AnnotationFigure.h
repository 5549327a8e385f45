#pragma once

#include "common/Units.h"
#include "widgets/DrawingSurface.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

namespace capture {

// One annotation ready to be drawn on the overlay's surface: the drawing and
// the logical pixels it may touch, so a preview step repaints only those.
struct AnnotationFigure {
    QRect bounds;
    widgets::DrawingSurface::DrawOp draw;

    bool drawsNothing() const { return !draw || bounds.isEmpty(); }
};

// The head length every arrow of the overlay is drawn with.
inline constexpr float kHeadLength = 10.0f;

// The outline through both corners, 1 px solid: each corner goes to the
// nearest pixel and both corner pixels are part of the outline.
AnnotationFigure rectangleFigure(float x1, float y1, float x2, float y2, const QColor& color);

// The ellipse inscribed in the box with the corners at the nearest pixels; as
// a device-context ellipse does, it stays left of the right and above the
// bottom corner.
AnnotationFigure ellipseFigure(float x1, float y1, float x2, float y2, const QColor& color);

// An arrow from the tail (x1, y1) to the tip (x2, y2); nothing for a zero
// length.
AnnotationFigure arrowFigure(float x1, float y1, float x2, float y2, const QColor& color);

// A mosaic over the box between the two corners, in the device pixels of
// `picture` (the overlay's committed picture, at its device pixel ratio);
// the blocks' colours come from the pixels around the box (Mosaic.h).
AnnotationFigure mosaicFigure(float x1, float y1, float x2, float y2, const QImage& picture);

// A line of text whose character cell starts at `topLeft`, on a transparent
// background.
AnnotationFigure textFigure(QPoint topLeft, const QString& text, const QFont& font,
                            const QColor& color);

} // namespace capture
