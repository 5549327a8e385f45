#pragma once

#include "capture/OverlayInput.h"
#include "platform/MousePointer.h"

#include <QPointF>
#include <functional>
#include <optional>

namespace capture::snapshot {
class SnapshotHistory;
} // namespace capture::snapshot

namespace capture {

struct OverlayContext;

// The eight handles, in the order of OverlayControls::handleBoxes: the
// corners and the midpoints of the edges.
enum class Handle { TopLeft, Top, TopRight, Left, BottomLeft, Bottom, BottomRight, Right };
inline constexpr int kHandleCount = 8;

// The eight 4 x 4 px handles on the region's corners and edge midpoints, and
// the resize they drive. The handles are painted by the overlay and have no
// window, so the overlay hands them the mouse events that fall on them (see
// handleAt).
class ResizeHandles {
public:
    // `cursor` reads the pointer from the system in overlay coordinates: a
    // drag follows the real pointer, not the event that reported it. The
    // point is fractional where it stands for a device pixel at a fractional
    // ratio (see PointerPixels.h).
    ResizeHandles(OverlayContext& context, snapshot::SnapshotHistory& history,
                  std::function<QPointF()> cursor);

    // Lays the handles out around regionOutline and shows all eight.
    void layOutAroundRegion();

    // A press on `handle` starts a resize when the region is chosen and no
    // annotation is in the way.
    void startDrag(Handle handle);
    // The pointer moved over `handle`, or anywhere while it drags `handle`:
    // the pointer takes the handle's arrow and a drag under way follows the
    // system's cursor.
    void onMove(Handle handle);
    // The release that ends a press on a handle.
    void endDrag();

    // The visible handle whose painted pixels hold the point, or none.
    // Overlapping handles (a tiny region) give the one painted last, the
    // highest in the order of Handle.
    std::optional<Handle> handleAt(QPointF point) const;

    // The region a drag of `handle` gives with the cursor at (cx, cy), from
    // the region's edges at the press. Width or height may come out
    // negative; the caller refuses such a rectangle.
    struct Rect {
        float left, top, width, height;
    };
    static Rect dragRect(Handle handle, float cx, float cy, float origLeft, float origTop,
                         float farRight, float farBottom, float halfWidth, float halfHeight);

    // The pointer shown over `handle`.
    static platform::PointerShape pointerFor(Handle handle);

private:
    OverlayContext& m_context;
    snapshot::SnapshotHistory& m_history;
    std::function<QPointF()> m_cursor;
};

} // namespace capture
