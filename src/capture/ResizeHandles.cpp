/*
 * Places the eight handle boxes around the region outline and turns presses and moves on them into
 * a resize. startDrag records the region's four edges in state.handleDrag and marks the drag
 * Started. Each onMove then rebuilds the region from those edges and the system cursor through
 * dragRect, and endDrag marks the drag Stopped and places the toolbar again. The outline, labels
 * and region anchor are the ones RegionSelection moves, so a resize leaves the anchor at the new
 * top-left.
 */
#include "capture/ResizeHandles.h"

#include "capture/OverlayContext.h"
#include "capture/RegionLabels.h"
#include "capture/ToolbarPlacement.h"
#include "capture/snapshot/SnapshotHistory.h"
#include "platform/MousePointer.h"

#include <QWidget>
#include <array>
#include <cmath>

namespace capture {

ResizeHandles::ResizeHandles(OverlayContext& context, snapshot::SnapshotHistory& history,
                             std::function<QPointF()> cursor)
    : m_context(context), m_history(history), m_cursor(std::move(cursor)) {}

namespace {
// The enum's value indexes handleBoxes, so Handle's order must match the order of the boxes.
std::size_t slot(Handle handle) {
    return static_cast<std::size_t>(handle);
}
} // namespace

platform::PointerShape ResizeHandles::pointerFor(Handle handle) {
    using platform::PointerShape;
    // Opposite corners share a diagonal arrow; Left and Right reach the horizontal arrow after the
    // switch.
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        return PointerShape::ResizeNwSe;
    case Handle::TopRight:
    case Handle::BottomLeft:
        return PointerShape::ResizeNeSw;
    case Handle::Top:
    case Handle::Bottom:
        return PointerShape::ResizeNs;
    case Handle::Left:
    case Handle::Right:
        break;
    }
    return PointerShape::ResizeWe;
}

void ResizeHandles::layOutAroundRegion() {
    auto& shape = m_context.controls.regionOutline;
    auto& h = m_context.controls.handleBoxes;
    const float L = shape.left();
    const float T = shape.top();
    const float W = shape.width();
    const float H = shape.height();
    // The top-right handle stands 4 / 1.5 px left of the right edge, 2/3 px
    // further in than the other right-hand handles: that place is part of
    // the overlay's look as users know it.
    h[0].move(L - h[0].width() / 2, T - h[0].height() / 2);
    // Every other handle is centred on its corner or edge midpoint. With 4 px handles and the
    // region at (100,50) sized 200 x 100, Top lands at (198,48) and BottomRight at (298,148).
    h[1].move(L + W / 2 - h[1].width() / 2, T - h[1].height() / 2);
    h[2].move(L + W - h[2].width() / 1.5f, T - h[2].height() / 2);
    h[3].move(L - h[3].width() / 2, T + H / 2 - h[3].height() / 2);
    h[4].move(L - h[4].width() / 2, T + H - h[4].height() / 2);
    h[5].move(L + W / 2 - h[5].width() / 2, T + H - h[5].height() / 2);
    h[6].move(L + W - h[6].width() / 2, T + H - h[6].height() / 2);
    h[7].move(L + W - h[7].width() / 2, T + H / 2 - h[7].height() / 2);
    for (auto& handle : h) {
        handle.show();
    }
}

std::optional<Handle> ResizeHandles::handleAt(QPointF point) const {
    // A handle paints the pixels whose centres lie inside its rectangle; the
    // press must hit exactly those.
    const float cx = std::floor(static_cast<float>(point.x())) + 0.5f;
    const float cy = std::floor(static_cast<float>(point.y())) + 0.5f;
    const auto& handles = m_context.controls.handleBoxes;
    // Searched from the last index down, so the handle painted last wins; hidden handles never
    // match.
    for (int i = kHandleCount - 1; i >= 0; --i) {
        const auto& handle = handles[static_cast<std::size_t>(i)];
        if (handle.visible() && cx >= handle.left() && cx < handle.left() + handle.width() &&
            cy >= handle.top() && cy < handle.top() + handle.height()) {
            return static_cast<Handle>(i);
        }
    }
    return std::nullopt;
}

// The pressed handle does not matter here: all four edges are recorded, and onMove picks the ones
// that follow the cursor.
void ResizeHandles::startDrag(Handle) {
    auto& annotation = m_context.state.annotation;
    // Nothing annotated (or everything undone): a selected tool must not
    // block resizing.
    if (m_history.atFirstSnapshot()) {
        annotation.toolActive = false;
    }
    // Refused while a tool is active or before the region is chosen. The phase then stays as it
    // was, and onMove only sets the pointer.
    if (annotation.toolActive || m_context.state.region.mode != RegionMode::Move) {
        return;
    }
    auto& drag = m_context.state.handleDrag;
    drag.phase = HandleDragPhase::Started;
    const auto& shape = m_context.controls.regionOutline;
    drag.originLeft = shape.left();
    drag.originTop = shape.top();
    drag.farRight = shape.left() + shape.width();
    drag.farBottom = shape.top() + shape.height();
    m_context.controls.toolbar.hide();
    m_context.controls.propertyBar.hide();
    // Annotations are committed into the picture at the region's old place;
    // after a resize, undo would bring back pictures of a different region.
    m_history.cutBack();
}

// The cursor is the dragged handle's top-left, so a moved left or top edge lies half a handle
// further on, at cx + hw or cy + hh. Right with L0 = 100 and the cursor at x 90 gives width -10,
// which onMove refuses.
ResizeHandles::Rect ResizeHandles::dragRect(Handle handle, float cx, float cy, float L0, float T0,
                                            float R0, float B0, float hw, float hh) {
    switch (handle) {
    case Handle::TopLeft:
        return {cx + hw, cy + hh, R0 - cx, B0 - cy};
    case Handle::Top:
        return {L0, cy + hh, R0 - L0, B0 - cy};
    case Handle::TopRight:
        return {L0, cy + hh, cx - L0 + hw, B0 - cy};
    case Handle::Left:
        return {cx + hw, T0, R0 - cx, B0 - T0};
    case Handle::BottomLeft:
        return {cx + hw, T0, R0 - cx, cy - T0};
    case Handle::Bottom:
        return {L0, T0, R0 - L0, cy - T0};
    case Handle::BottomRight:
        return {L0, T0, cx - L0, cy - T0};
    case Handle::Right:
        break;
    }
    return {L0, T0, cx - L0, B0 - T0};
}

void ResizeHandles::onMove(Handle handle) {
    auto& controls = m_context.controls;
    // The pointer takes the handle's arrow on every move, even while it only hovers.
    m_context.services.pointer.set(pointerFor(handle));
    const auto& drag = m_context.state.handleDrag;
    if (drag.phase != HandleDragPhase::Started) {
        return;
    }
    const QPointF cursor = m_cursor();
    const float cx = static_cast<float>(cursor.x());
    const float cy = static_cast<float>(cursor.y());
    auto& dragged = controls.handleBoxes.at(slot(handle));
    // The dragged box first jumps to the cursor; layOutAroundRegion below puts it back on the
    // region's corner or edge.
    dragged.move(cx, cy);
    const Rect r = dragRect(handle, cx, cy, drag.originLeft, drag.originTop, drag.farRight,
                            drag.farBottom, dragged.width() / 2, dragged.height() / 2);
    // A negative size cannot be applied: the region keeps the previous
    // step's rectangle and the handles return to it. Zero is allowed.
    auto& shape = controls.regionOutline;
    if (r.width >= 0 && r.height >= 0) {
        shape.move(r.left, r.top, r.width, r.height);
    }
    layOutAroundRegion();
    controls.sizeLabel.setText(regionSizeText(m_context));
    placeLabels(controls, shape.left(), shape.top());
    // The anchor follows the resized region, so a move-mode drag after it starts from the new
    // top-left.
    m_context.state.region.anchorX = shape.left();
    m_context.state.region.anchorY = shape.top();
}

void ResizeHandles::endDrag() {
    // Stopped whether or not startDrag began a drag; the toolbar is placed again for the region as
    // it now is.
    m_context.state.handleDrag.phase = HandleDragPhase::Stopped;
    placeToolbar(m_context);
}

} // namespace capture
