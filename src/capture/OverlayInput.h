#pragma once

#include "common/InputCodes.h"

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

// Press and release report the one button concerned; a move reports the
// buttons held.
inline MouseArgs toMouseArgs(const QMouseEvent* event) {
    MouseArgs args;
    const bool isMove = event->type() == QEvent::MouseMove;
    args.Button =
        platform::mouseButtonCode(isMove ? event->buttons() : Qt::MouseButtons(event->button()));
    args.Shift = platform::shiftCode(event->modifiers());
    args.X = static_cast<float>(event->position().x());
    args.Y = static_cast<float>(event->position().y());
    return args;
}

} // namespace capture
