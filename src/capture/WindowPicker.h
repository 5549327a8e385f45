#pragma once

#include "capture/OverlayInput.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>
#include <vector>

namespace platform {
class WindowStack;
} // namespace platform

namespace capture {

struct OverlayContext;

// Picking another program's window while no region is chosen: the outline
// follows the window under the pointer, and a left click that does not
// become a drag makes that window's frame the region. Only a session that
// shows a client the other windows (X11) gives a stack; without one the
// picker outlines nothing and a click draws a region of no size, as it
// always did.
class WindowPicker {
public:
    explicit WindowPicker(OverlayContext& context);

    // Reads the windows' frames, once, at the freeze: the overlay shows
    // the desktop as it was then. `monitor` is the frozen monitor on the
    // root window, in device pixels.
    void takeStack(platform::WindowStack* windows, const QRect& monitor);

    // A move with no button held over the overlay with no region chosen
    // outlines the window under the pointer; anything else hides the
    // outline.
    void onMove(const PointerEvent& event);
    // Notes where a left press that would draw a region went down.
    void onPress(const PointerEvent& event);
    // The region a release picks, in the overlay's logical pixels: the
    // window under the press when this release ends a left click that
    // stayed within kClickSlop of it; nothing otherwise.
    std::optional<QRectF> onRelease(const PointerEvent& event);

    // How far a click may wander and still pick, in logical pixels: a hand
    // on a mouse moves a pixel or two between press and release.
    static constexpr double kClickSlop = 3.0;

private:
    bool picking() const;
    QRectF windowAt(QPointF pos) const;

    OverlayContext& m_context;
    // Null: the session shows no other windows.
    std::optional<std::vector<QRect>> m_frames;
    QRect m_monitor;
    std::optional<QPointF> m_press;
};

} // namespace capture
