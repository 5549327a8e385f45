#pragma once

#include <QMouseEvent>
#include <QPointF>

namespace capture {

// A mouse event as the overlay's pieces take it: the buttons (for a press or
// a release the one button concerned, for a move the buttons held) and the
// position in the overlay's pixels.
struct PointerEvent {
    Qt::MouseButtons buttons;
    QPointF pos;

    // The overlay's geometry is single precision throughout, so a position
    // takes the same rounding everywhere it is used.
    float x() const { return static_cast<float>(pos.x()); }
    float y() const { return static_cast<float>(pos.y()); }
};

// The buttons the overlay acts on. The side buttons (back, forward) never
// reach it as presses (see ExtraMouseInputFilter), and a side button held
// during a move changes nothing.
inline constexpr Qt::MouseButtons kOverlayButtons =
    Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

inline PointerEvent toPointerEvent(const QMouseEvent* event) {
    const bool isMove = event->type() == QEvent::MouseMove;
    const Qt::MouseButtons buttons = isMove ? event->buttons() : Qt::MouseButtons(event->button());
    return {buttons & kOverlayButtons, QPointF(static_cast<float>(event->position().x()),
                                               static_cast<float>(event->position().y()))};
}

} // namespace capture
