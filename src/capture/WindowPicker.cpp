/*
 * Turns pointer events over the overlay into a window pick: a hover moves the outline to the
 * topmost frozen frame under the pointer, a left press is remembered, and a release near it
 * returns that frame in logical pixels. takeStack must run first; without a stack picking() stays
 * false.
 */
#include "capture/WindowPicker.h"

#include "capture/OverlayContext.h"
#include "capture/PointerPixels.h"
#include "capture/WindowPicking.h"
#include "platform/WindowStack.h"

#include <cmath>
#include <utility>

namespace capture {

WindowPicker::WindowPicker(OverlayContext& context) : m_context(context) {}

void WindowPicker::takeStack(platform::WindowStack* windows, const QRect& monitor) {
    m_monitor = monitor;
    // A null stack leaves m_frames empty, which keeps picking() false for the whole overlay.
    if (windows) {
        m_frames = windows->framesBottomToTop();
    }
}

bool WindowPicker::picking() const {
    return m_frames && m_context.state.region.mode == RegionMode::Draw &&
           !m_context.state.annotation.toolActive;
}

QRectF WindowPicker::windowAt(QPointF pos) const {
    const double ratio = m_context.surface.devicePixelRatio();
    // The pixel the loupe shows and a drawn region would start at.
    const QPoint pixel = pictureDevicePixel(pos, ratio);
    // Frames are in root-window coordinates, so the monitor-local pixel is shifted by the
    // monitor's corner; the result comes back monitor-local. With ratio 2, a frame (100, 50, 400,
    // 300) becomes (50, 25, 200, 150).
    const QRect frame = windowRectUnderPointer(*m_frames, m_monitor, pixel + m_monitor.topLeft());
    return {frame.x() / ratio, frame.y() / ratio, frame.width() / ratio, frame.height() / ratio};
}

void WindowPicker::onMove(const PointerEvent& event) {
    auto& outline = m_context.controls.windowOutline;
    if (!picking() || event.buttons != Qt::NoButton) {
        outline.hide();
        return;
    }
    const QRectF frame = windowAt(event.pos);
    outline.move(static_cast<float>(frame.x()), static_cast<float>(frame.y()),
                 static_cast<float>(frame.width()), static_cast<float>(frame.height()));
    outline.show();
}

void WindowPicker::onPress(const PointerEvent& event) {
    m_context.controls.windowOutline.hide();
    m_press.reset();
    if (picking() && event.buttons == Qt::LeftButton) {
        m_press = event.pos;
    }
}

std::optional<QRectF> WindowPicker::onRelease(const PointerEvent& event) {
    // Taking the press clears it, so one press picks at most once.
    const std::optional<QPointF> press = std::exchange(m_press, std::nullopt);
    if (!press || event.buttons != Qt::LeftButton) {
        return std::nullopt;
    }
    const QPointF wander = event.pos - *press;
    // A press at (10, 10) picks on a release at (12, 13) but not on one at (10, 14).
    if (std::abs(wander.x()) > kClickSlop || std::abs(wander.y()) > kClickSlop) {
        return std::nullopt;
    }
    return windowAt(*press);
}

} // namespace capture
