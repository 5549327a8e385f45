#pragma once

#include <QRect>
#include <QSize>
#include <Qt>
#include <optional>

namespace capture {

// What an arrow key does to a chosen region.
enum class NudgeKind {
    Move,   // the whole region, its size kept
    Resize, // the right or bottom edge; the top-left corner stays
};

struct Nudge {
    NudgeKind kind = NudgeKind::Move;
    QPoint delta; // in device pixels
};

// A plain arrow moves the region by one device pixel and Shift makes it 10;
// Ctrl grows (right, down) or shrinks (left, up) it from the right or bottom
// edge instead, by 1, or 10 with Shift as well. Nothing for other keys, or
// with Alt or Meta held, which belong to the window manager.
std::optional<Nudge> nudgeForKey(int key, Qt::KeyboardModifiers modifiers);

// The region after the nudge, in device pixels, kept on a screen of
// `screen` device pixels. A move stops at the screen's edges as a drag does,
// the size kept; a resize stops at the screen's right and bottom edges and
// never makes the region narrower or lower than one pixel.
QRect nudgeRegion(const QRect& region, const Nudge& nudge, QSize screen);

} // namespace capture
