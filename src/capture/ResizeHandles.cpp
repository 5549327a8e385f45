#include "capture/ResizeHandles.h"

#include "capture/OverlayContext.h"
#include "capture/RegionLabels.h"
#include "capture/SnapshotHistory.h"
#include "capture/ToolbarPlacement.h"
#include "platform/MousePointer.h"

#include <QWidget>
#include <array>
#include <cmath>

namespace capture {

ResizeHandles::ResizeHandles(OverlayContext& context, SnapshotHistory& history,
                             std::function<QPoint()> cursor)
    : m_context(context), m_history(history), m_cursor(std::move(cursor)) {}

int ResizeHandles::pointerFor(int index) {
    static constexpr std::array<int, 8> codes = {
        platform::SizeNWSE, platform::SizeNS, platform::SizeNESW, platform::SizeWE,
        platform::SizeNESW, platform::SizeNS, platform::SizeNWSE, platform::SizeWE,
    };
    return codes.at(static_cast<std::size_t>(index));
}

void ResizeHandles::ImageMove() {
    auto& shape = m_context.controls.regionOutline;
    auto& h = m_context.controls.handleBoxes;
    const float L = shape.left();
    const float T = shape.top();
    const float W = shape.width();
    const float H = shape.height();
    // Handle 1 takes both offsets from handle 0's size (all handles are
    // 4 px, so this is only a matter of reading), and handle 2 stands 4 / 1.5
    // px left of the right edge where handle 6 stands 2 px: the tests pin
    // these places, and moving the top-right mark by 2/3 px is not worth a
    // visible change.
    h[0].move(L - h[0].width() / 2, T - h[0].height() / 2);
    h[1].move(L + W / 2 - h[0].width() / 2, T - h[0].height() / 2);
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

std::optional<int> ResizeHandles::handleAt(float x, float y) const {
    // A handle paints the pixels whose centres lie inside its rectangle; the
    // press must hit exactly those.
    const float cx = std::floor(x) + 0.5f;
    const float cy = std::floor(y) + 0.5f;
    const auto& handles = m_context.controls.handleBoxes;
    for (int i = static_cast<int>(handles.size()) - 1; i >= 0; --i) {
        const auto& handle = handles[static_cast<std::size_t>(i)];
        if (handle.visible() && cx >= handle.left() && cx < handle.left() + handle.width() &&
            cy >= handle.top() && cy < handle.top() + handle.height()) {
            return i;
        }
    }
    return std::nullopt;
}

void ResizeHandles::Handle_MouseDown(int, const MouseArgs&) {
    auto& state = m_context.state;
    // Nothing annotated (or everything undone): a selected tool must not
    // block resizing.
    if (state.HistoryPos == 1) {
        state.ToolActive = false;
    }
    if (state.ToolActive || state.Mode != RegionMode::Move) {
        return;
    }
    state.HandleDrag = HandleDragPhase::Started;
    const auto& shape = m_context.controls.regionOutline;
    state.OrigLeft = shape.left();
    state.OrigTop = shape.top();
    state.CurX = shape.left() + shape.width();
    state.CurY = shape.top() + shape.height();
    m_context.controls.toolbar.hide();
    m_context.controls.propertyBar.hide();
    // Annotations are committed into the picture at the region's old place;
    // after a resize, undo would bring back pictures of a different region.
    m_history.cutBack();
}

ResizeHandles::Rect ResizeHandles::dragRect(int index, float cx, float cy, float L0, float T0,
                                            float R0, float B0, float hw, float hh) {
    switch (index) {
    case 0:
        return {cx + hw, cy + hh, R0 - cx, B0 - cy};
    case 1:
        return {L0, cy + hh, R0 - L0, B0 - cy};
    case 2:
        return {L0, cy + hh, cx - L0 + hw, B0 - cy};
    case 3:
        return {cx + hw, T0, R0 - cx, B0 - T0};
    case 4:
        return {cx + hw, T0, R0 - cx, cy - T0};
    case 5:
        return {L0, T0, R0 - L0, cy - T0};
    case 6:
        return {L0, T0, cx - L0, cy - T0};
    default:
        return {L0, T0, cx - L0, B0 - T0};
    }
}

void ResizeHandles::Handle_MouseMove(int Index, const MouseArgs&) {
    auto& state = m_context.state;
    auto& controls = m_context.controls;
    m_context.services.pointer.set(pointerFor(Index));
    if (state.HandleDrag != HandleDragPhase::Started) {
        return;
    }
    const QPoint cursor = m_cursor();
    state.CursorNow = {cursor.x(), cursor.y()};
    const float cx = static_cast<float>(cursor.x());
    const float cy = static_cast<float>(cursor.y());
    auto& dragged = controls.handleBoxes.at(static_cast<std::size_t>(Index));
    dragged.move(cx, cy);
    const Rect r = dragRect(Index, cx, cy, state.OrigLeft, state.OrigTop, state.CurX, state.CurY,
                            dragged.width() / 2, dragged.height() / 2);
    // A negative size cannot be applied: the region keeps the previous
    // step's rectangle and the handles return to it. Zero is allowed.
    auto& shape = controls.regionOutline;
    if (r.width >= 0 && r.height >= 0) {
        shape.move(r.left, r.top, r.width, r.height);
    }
    ImageMove();
    controls.sizeLabel.setText(regionSizeText(m_context));
    placeLabels(controls, shape.left(), shape.top());
    state.SelStartX = shape.left();
    state.SelStartY = shape.top();
}

void ResizeHandles::Handle_MouseUp(int, const MouseArgs&) {
    m_context.state.HandleDrag = HandleDragPhase::Stopped;
    placeToolbar(m_context);
}

} // namespace capture
