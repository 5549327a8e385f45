#pragma once

#include <QRect>
#include <utility>
#include <vector>

namespace platform {

// The other programs' windows as they are stacked on the desktop, read when
// the screen freezes so that a click can pick one of them.
class WindowStack {
public:
    virtual ~WindowStack() = default;
    // The frames (the window manager's decoration included) of the windows
    // on screen now, lowest first, in the root window's device pixels, the
    // coordinates of Monitor::deviceGeometry().
    virtual std::vector<QRect> framesBottomToTop() = 0;
};

// Hands out a fixed stack: tests lay out windows with it.
class FixedWindowStack final : public WindowStack {
public:
    explicit FixedWindowStack(std::vector<QRect> frames) : m_frames(std::move(frames)) {}
    std::vector<QRect> framesBottomToTop() override { return m_frames; }

private:
    std::vector<QRect> m_frames;
};

} // namespace platform
