#pragma once

#include "capture/OverlayInput.h"

#include <QPoint>
#include <functional>
#include <optional>

namespace capture {

struct OverlayContext;
class SnapshotHistory;

// The eight 4 x 4 px handles handleBoxes(0..7) on the region's corners and edge
// midpoints, and the resize they drive. The handles are painted by the
// overlay and have no window, so the overlay hands them the mouse events
// that fall on them (see handleAt).
class ResizeHandles {
public:
    // `cursor` reads the pointer from the system in overlay coordinates: a
    // drag follows the real pointer, not the event that reported it.
    ResizeHandles(OverlayContext& context, SnapshotHistory& history,
                  std::function<QPoint()> cursor);

    // Lays the handles out around regionOutline and shows all eight.
    void ImageMove();

    // Only the index is used; the drag reads the cursor itself.
    void Handle_MouseDown(int Index, const MouseArgs& args);
    void Handle_MouseMove(int Index, const MouseArgs& args);
    void Handle_MouseUp(int Index, const MouseArgs& args);

    // The visible handle whose painted pixels hold the point, or none.
    // Overlapping handles (a tiny region) give the one painted last, the
    // highest index.
    std::optional<int> handleAt(float x, float y) const;

    // The region a drag of handle `index` gives with the cursor at (cx, cy),
    // from the region's edges at the press. Width or height may come out
    // negative; the caller refuses such a rectangle.
    struct Rect {
        float left, top, width, height;
    };
    static Rect dragRect(int index, float cx, float cy, float origLeft, float origTop, float curX,
                         float curY, float halfWidth, float halfHeight);

    // The pointer code shown over handle `index`.
    static int pointerFor(int index);

private:
    OverlayContext& m_context;
    SnapshotHistory& m_history;
    std::function<QPoint()> m_cursor;
};

} // namespace capture
