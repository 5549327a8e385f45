/*
 * Turns an arrow key and its modifiers into a nudge, then applies a nudge to a region in device
 * pixels. nudgeForKey picks the kind and delta, and nudgeRegion takes that result with the current
 * region and screen size and clamps it.
 */
#include "capture/KeyboardNudge.h"

#include <algorithm>

namespace capture {

namespace {
constexpr int kFineStep = 1;
constexpr int kCoarseStep = 10;
} // namespace

std::optional<Nudge> nudgeForKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag comes with arrows on some keyboards and means nothing
    // here.
    modifiers &= ~Qt::KeypadModifier;
    // Alt or Meta refuse the key even when Shift or Ctrl is also held.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    QPoint direction;
    switch (key) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        return std::nullopt;
    }
    const int step = (modifiers & Qt::ShiftModifier) ? kCoarseStep : kFineStep;
    // Shift and Ctrl combine: Ctrl+Shift+Right gives a resize of (10, 0).
    const NudgeKind kind = (modifiers & Qt::ControlModifier) ? NudgeKind::Resize : NudgeKind::Move;
    return Nudge{kind, direction * step};
}

QRect nudgeRegion(const QRect& region, const Nudge& nudge, QSize screen) {
    if (nudge.kind == NudgeKind::Move) {
        // Example: on a screen 100 wide, a region 30 wide at left 65 moved +10 gives clamp(75, 0,
        // 70) = 70. The max keeps the bound at 0 when the region is wider than the screen.
        const int left = std::clamp(region.left() + nudge.delta.x(), 0,
                                    std::max(0, screen.width() - region.width()));
        const int top = std::clamp(region.top() + nudge.delta.y(), 0,
                                   std::max(0, screen.height() - region.height()));
        return {QPoint(left, top), region.size()};
    }
    // Example: width 5 at left 90 on a 100-wide screen, grown +10, gives clamp(15, 1, 10) = 10.
    const int width = std::clamp(region.width() + nudge.delta.x(), 1,
                                 std::max(1, screen.width() - region.left()));
    const int height = std::clamp(region.height() + nudge.delta.y(), 1,
                                  std::max(1, screen.height() - region.top()));
    return {region.topLeft(), QSize(width, height)};
}

} // namespace capture
