#pragma once

#include <QMouseEvent>

namespace capture {

// A mouse event as the overlay's handlers take it: Button 1 left, 2 right,
// 4 middle (summed for a move), X and Y in the overlay's pixels.
struct MouseArgs {
    int Button = 0;
    int Shift = 0;
    float X = 0;
    float Y = 0;
};

inline int buttonCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) {
        code |= 1;
    }
    if (buttons & Qt::RightButton) {
        code |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        code |= 4;
    }
    return code;
}

inline int shiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        code |= 4;
    }
    return code;
}

// Press and release report the one button concerned; a move reports the
// buttons held.
inline MouseArgs toMouseArgs(const QMouseEvent* event) {
    MouseArgs args;
    const bool isMove = event->type() == QEvent::MouseMove;
    args.Button = buttonCode(isMove ? event->buttons() : Qt::MouseButtons(event->button()));
    args.Shift = shiftCode(event->modifiers());
    args.X = static_cast<float>(event->position().x());
    args.Y = static_cast<float>(event->position().y());
    return args;
}

} // namespace capture
