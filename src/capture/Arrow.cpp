/*
 * Computes the arrow's head points in one place, arrowHead, which both Arrow, drawing through any
 * LineTarget, and arrowBounds, giving the repaint area, call, so the drawn pixels and the
 * repainted area come from the same points. PainterLineTarget draws each line unantialiased at 1
 * px.
 */
#include "capture/Arrow.h"

#include "common/Units.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace capture {

void PainterLineTarget::Line(float x1, float y1, float x2, float y2, const QColor& color) {
    const QPoint from(common::roundHalfEven(x1), common::roundHalfEven(y1));
    const QPoint to(common::roundHalfEven(x2), common::roundHalfEven(y2));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // A 1 px square cap reaches half a pixel past each end, so both end pixels are covered.
    m_painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap));
    if (from == to) {
        m_painter.drawPoint(from);
    } else {
        m_painter.drawLine(from, to);
    }
}

std::optional<ArrowHead> arrowHead(float X1, float Y1, float X2, float Y2, float HeadLength) {
    const float dx = X2 - X1;
    const float dy = Y2 - Y1;
    const double len = std::sqrt(static_cast<double>(dy) * dy + static_cast<double>(dx) * dx);
    // The negated test also rejects a NaN length.
    if (!(len > 1e-10)) {
        return std::nullopt;
    }
    // Extended precision throughout, rounded once when each coordinate is
    // stored, so the head lands on the same pixels for every caller.
    using Wide = long double;
    // u points from the tip back to the tail. Each head point is tip + (u ± perpendicular/2) *
    // head / length: tail (0,0), tip (20,0), head 10 give (10, 5) and (10, -5).
    const Wide ux = static_cast<Wide>(X1) - X2;
    const Wide uy = static_cast<Wide>(Y1) - Y2;
    const Wide head = HeadLength;
    const Wide length = len;
    ArrowHead result;
    result.p1x = static_cast<float>(X2 + (ux + uy / 2) * head / length);
    result.p1y = static_cast<float>(Y2 + (uy - ux / 2) * head / length);
    result.p2x = static_cast<float>(X2 + (ux - uy / 2) * head / length);
    result.p2y = static_cast<float>(Y2 + (uy + ux / 2) * head / length);
    return result;
}

void Arrow(LineTarget& Target, float X1, float Y1, float X2, float Y2, float HeadLength,
           const QColor& Color) {
    const auto head = arrowHead(X1, Y1, X2, Y2, HeadLength);
    if (!head) {
        return;
    }
    Target.Line(head->p1x, head->p1y, X2, Y2, Color);
    Target.Line(head->p2x, head->p2y, X2, Y2, Color);
    Target.Line(X1, Y1, X2, Y2, Color);
}

QRect arrowBounds(float X1, float Y1, float X2, float Y2, float HeadLength) {
    const auto head = arrowHead(X1, Y1, X2, Y2, HeadLength);
    if (!head) {
        return {};
    }
    // The box spans tail, tip and both head points: the arrow above covers x 0..20, y -5..5 and
    // yields the rectangle (-2,-7) to (22,7).
    const float xs[] = {X1, X2, head->p1x, head->p2x};
    const float ys[] = {Y1, Y2, head->p1y, head->p2y};
    const float left = *std::min_element(std::begin(xs), std::end(xs));
    const float right = *std::max_element(std::begin(xs), std::end(xs));
    const float top = *std::min_element(std::begin(ys), std::end(ys));
    const float bottom = *std::max_element(std::begin(ys), std::end(ys));
    // Two pixels of slack: end points are rounded and the pen covers a pixel.
    return QRect(
        QPoint(static_cast<int>(std::floor(left)) - 2, static_cast<int>(std::floor(top)) - 2),
        QPoint(static_cast<int>(std::ceil(right)) + 2, static_cast<int>(std::ceil(bottom)) + 2));
}

} // namespace capture
