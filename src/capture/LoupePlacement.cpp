#include "capture/LoupePlacement.h"

#include <QColor>
#include <algorithm>

namespace capture {

namespace {

// One axis: after the pointer if it fits, else before it if that fits, else
// whichever side has more room, pushed back onto the screen.
int placeOnAxis(int pointer, int length, int screenStart, int screenEnd, int gap) {
    const int after = pointer + 1 + gap;
    const int before = pointer - gap - length;
    if (after + length <= screenEnd) {
        return after;
    }
    if (before >= screenStart) {
        return before;
    }
    const int preferred = (screenEnd - pointer) >= (pointer - screenStart) ? after : before;
    return std::clamp(preferred, screenStart, std::max(screenStart, screenEnd - length));
}

} // namespace

QRect loupeSourceRect(QPoint pixel) {
    constexpr int half = kLoupeSourcePixels / 2;
    return {pixel - QPoint(half, half), QSize(kLoupeSourcePixels, kLoupeSourcePixels)};
}

QRect placeLoupe(QPoint pointer, QSize size, const QRect& screen, int gap) {
    // Half-open ends: right() and bottom() of a QRect are its last pixel.
    const int x = placeOnAxis(pointer.x(), size.width(), screen.left(), screen.right() + 1, gap);
    const int y = placeOnAxis(pointer.y(), size.height(), screen.top(), screen.bottom() + 1, gap);
    return {QPoint(x, y), size};
}

QString loupeColorText(QRgb color) {
    return QColor(color).name(QColor::HexRgb).toUpper();
}

} // namespace capture
