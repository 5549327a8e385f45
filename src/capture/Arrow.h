#pragma once

#include "common/Units.h"

#include <QColor>
#include <QRect>
#include <optional>

class QPainter;

namespace capture {

// Anything an arrow can be drawn on: one straight-line operation in a colour,
// with the target's own pen (1 px, solid, copy mode on the overlay).
class LineTarget {
public:
    virtual ~LineTarget() = default;
    virtual void Line(float x1, float y1, float x2, float y2, const QColor& color) = 0;
};

// Draws 1-pixel lines with a painter; end points go to the nearest pixel and
// both end pixels are drawn.
class PainterLineTarget final : public LineTarget {
public:
    explicit PainterLineTarget(QPainter& painter) : m_painter(painter) {}
    void Line(float x1, float y1, float x2, float y2, const QColor& color) override;

private:
    QPainter& m_painter;
};

// The two outer points of an arrow's open head.
struct ArrowHead {
    float p1x = 0, p1y = 0;
    float p2x = 0, p2y = 0;
};

// Where the head of the arrow from (X1, Y1) to the tip (X2, Y2) reaches, or
// nothing when tail and tip coincide. Each stroke goes HeadLength back along
// the shaft and HeadLength / 2 to the side; the head does not shrink for an
// arrow shorter than HeadLength.
std::optional<ArrowHead> arrowHead(float X1, float Y1, float X2, float Y2, float HeadLength);

// Draws the arrow on Target: the two head strokes towards the tip, then the
// shaft, all in Color. Nothing is drawn for a zero-length arrow.
void Arrow(LineTarget& Target, float X1, float Y1, float X2, float Y2, float HeadLength,
           const QColor& Color);

// The logical pixels the arrow may touch, or an empty rectangle when it draws
// nothing.
QRect arrowBounds(float X1, float Y1, float X2, float Y2, float HeadLength);

} // namespace capture
