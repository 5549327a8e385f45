/*
 * Drives the region on the frozen screen while no tool is active, through the shared state in
 * m_context.state.region. A press in Draw mode anchors a new region, left-button moves stretch it
 * from that anchor, and a left release switches to Move mode and makes the region's top-left the
 * anchor. In Move mode a press inside records a grip point that later moves are measured from,
 * while any other press discards the region back to Draw mode. The latestPress mark set by presses
 * decides whether a later non-left release closes the overlay, and nudge() resets the anchor the
 * way a left release does.
 */
#include "capture/RegionSelection.h"

#include "capture/OverlayContext.h"
#include "capture/PointerPixels.h"
#include "capture/RegionCopy.h"
#include "capture/RegionLabels.h"
#include "capture/ResizeHandles.h"
#include "capture/ToolbarPlacement.h"
#include "common/Units.h"
#include "platform/MousePointer.h"

#include <QWidget>

namespace capture {

namespace {
// Half-open, as pixels are counted: {10,10,20,20} holds (19,19) but not (20,15), and a rectangle
// with right <= left or bottom <= top holds no point.
bool contains(const IntRect& rect, std::int32_t x, std::int32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The outline and both labels always appear and vanish together; the handles are shown and hidden
// apart from them.
void setRegionVisible(OverlayControls& controls, bool visible) {
    controls.regionOutline.setVisible(visible);
    controls.sizeLabel.setVisible(visible);
    controls.colorLabel.setVisible(visible);
}
} // namespace

RegionSelection::RegionSelection(OverlayContext& context, ResizeHandles& handles)
    : m_context(context), m_handles(handles) {}

QString RegionSelection::colorText(std::optional<QRgb> color) {
    // A point off the picture has no colour; the label then reads
    // "RGB(-1,0,0)", which no pixel can give.
    if (!color) {
        return QStringLiteral("RGB(-1,0,0)");
    }
    return QStringLiteral("RGB(%1,%2,%3)").arg(qRed(*color)).arg(qGreen(*color)).arg(qBlue(*color));
}

void RegionSelection::updateColorLabel(const PointerEvent& event) {
    // The backing image holds the frozen screen and the committed
    // annotations only; the outline, the labels and the handles are painted
    // over it and never read back.
    // Its pixel is the loupe's, by the same rule as the region's corner.
    const QImage& picture = m_context.surface.image();
    const QPoint pixel = pictureDevicePixel(event.pos, m_context.surface.devicePixelRatio());
    // valid() refuses a pixel outside the picture, which then reaches colorText as no colour
    // instead of being read.
    m_context.controls.colorLabel.setText(
        colorText(picture.valid(pixel) ? std::optional<QRgb>(picture.pixel(pixel)) : std::nullopt));
}

void RegionSelection::onMove(const PointerEvent& event) {
    const auto& shape = m_context.controls.regionOutline;
    const float L = shape.left();
    const float T = shape.top();
    const float x = event.x();
    const float y = event.y();
    // Strict comparisons in floats: a pointer exactly on the outline's edge gets the crosshair,
    // and a region of no size never shows the move pointer.
    const bool inside = x > L && y > T && x < L + shape.width() && y < T + shape.height();
    m_context.services.pointer.set(inside ? platform::PointerShape::Move
                                          : platform::PointerShape::Crosshair);
    // Only the left button alone drags; with another button held as well, the pointer shape still
    // changes but nothing moves.
    if (event.buttons == Qt::LeftButton) {
        dragStep(event);
    }
}

void RegionSelection::dragStep(const PointerEvent& event) {
    auto& state = m_context.state.region;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    // Hidden while the outline and labels change, and shown again at the end together with the
    // handles laid out anew.
    setRegionVisible(controls, false);
    if (state.mode == RegionMode::Move) {
        m_context.services.pointer.set(platform::PointerShape::Move);
        const float SW = static_cast<float>(m_context.screenSize.width());
        const float SH = static_cast<float>(m_context.screenSize.height());
        // The region keeps its offset to the pointer: with the anchor at 100, the grip at 150 and
        // the pointer at 170, left becomes 100 - (150 - 170) = 120.
        float left = state.anchorX - (state.gripX - event.x());
        float top = state.anchorY - (state.gripY - event.y());
        // Left and top first, then right and bottom: a region larger than
        // the screen ends up against the right and bottom edges.
        if (left < 0) {
            left = 0;
        }
        if (top < 0) {
            top = 0;
        }
        // On a 1920 px wide screen, a 300 px region pushed to left 1700 comes back to 1620.
        if (SW < left + shape.width()) {
            left = SW - shape.width();
        }
        if (SH < top + shape.height()) {
            top = SH - shape.height();
        }
        shape.move(left, top);
        placeLabels(controls, left, top);
    }
    if (state.mode == RegionMode::Draw) {
        // Draw mode: the anchor is the press point and the pointer is the opposite corner, on
        // whichever side of the anchor it lies.
        const float SX = state.anchorX;
        const float SY = state.anchorY;
        const float X = event.x();
        const float Y = event.y();
        // Anchor (100,100) and pointer (40,160) take the second branch and give (40,100) sized 60
        // x 60. A pointer level with the anchor on either axis matches no branch, so the region
        // keeps its previous rectangle.
        if (X > SX && Y > SY) {
            shape.move(SX, SY, X - SX, Y - SY);
        } else if (X < SX && Y > SY) {
            shape.move(X, SY, SX - X, Y - SY);
        } else if (X > SX && Y < SY) {
            shape.move(SX, Y, X - SX, SY - Y);
        } else if (X < SX && Y < SY) {
            shape.move(X, Y, SX - X, SY - Y);
        }
        // Read after the outline moved, so the label counts the new region's device pixels, cut to
        // the picture.
        const QString size = regionSizeText(m_context);
        placeLabels(controls, shape.left(), shape.top());
        controls.sizeLabel.setText(size);
        m_context.services.pointer.set(platform::PointerShape::Crosshair);
    }
    m_handles.layOutAroundRegion();
    setRegionVisible(controls, true);
}

void RegionSelection::onPress(const PointerEvent& event) {
    auto& state = m_context.state.region;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    // Every press hides the toolbar; a left release places it again.
    controls.toolbar.hide();
    if (state.mode == RegionMode::Draw) {
        shape.show();
        // Collapsed to no size at its old place before moving to the press point, so the anchor
        // marks an empty region that the first drag step stretches.
        shape.move(shape.left(), shape.top(), 0, 0);
        state.anchorX = event.x();
        state.anchorY = event.y();
        shape.move(state.anchorX, state.anchorY);
        if (event.buttons == Qt::RightButton) {
            // A right press with no region chosen marks the press as kept, so its release, not
            // being a left one, closes the overlay. A left press leaves latestPress as it was.
            state.latestPress = PressOutcome::KeptRegion;
        }
        return;
    }
    // Any mode other than Draw and Move leaves the press alone.
    if (state.mode != RegionMode::Move) {
        return;
    }
    m_context.services.pointer.set(platform::PointerShape::Crosshair);
    // Rounded half to even, so an edge at 10.5 counts as 10 and one at 11.5 as 12. pinRegion later
    // tests the grip against these same bounds.
    state.boundsAtGrip = {common::roundHalfEven(shape.left()), common::roundHalfEven(shape.top()),
                          common::roundHalfEven(shape.left() + shape.width()),
                          common::roundHalfEven(shape.top() + shape.height())};
    // Inside, the press keeps the region and records the grip that dragStep measures from. A right
    // press inside, and any press outside, discards the region.
    if (contains(state.boundsAtGrip, common::roundHalfEven(event.x()),
                 common::roundHalfEven(event.y()))) {
        state.gripX = event.x();
        state.gripY = event.y();
        if (event.buttons != Qt::RightButton) {
            return;
        }
    }
    discard(event);
}

// The region is emptied at the press point and the mode is set back to Draw, with the anchor there
// too, so a left press outside a region starts drawing a new one in the same drag. DroppedRegion
// stops a right press's release from closing the overlay: a first right click drops the region and
// a second one closes.
void RegionSelection::discard(const PointerEvent& event) {
    auto& state = m_context.state.region;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    shape.move(shape.left(), shape.top(), 0, 0);
    state.anchorX = event.x();
    state.anchorY = event.y();
    shape.move(event.x(), event.y());
    setRegionVisible(controls, false);
    for (auto& handle : controls.handleBoxes) {
        handle.hide();
    }
    m_context.services.pointer.set(platform::PointerShape::Default);
    state.mode = RegionMode::Draw;
    state.latestPress = PressOutcome::DroppedRegion;
}

void RegionSelection::onRelease(const PointerEvent& event) {
    auto& state = m_context.state.region;
    if (event.buttons == Qt::LeftButton) {
        if (state.mode == RegionMode::Draw) {
            // A plain click without a drag also lands here and leaves a chosen region of no size,
            // which the next press, finding nothing inside it, discards.
            state.mode = RegionMode::Move;
        }
        // The anchor follows the outline's top-left, so the next move-mode drag measures from
        // where the region now is.
        state.anchorX = m_context.controls.regionOutline.left();
        state.anchorY = m_context.controls.regionOutline.top();
        placeToolbar(m_context);
        return;
    }
    // Any other release closes the overlay, unless the latest press
    // discarded a region.
    if (state.latestPress == PressOutcome::KeptRegion && m_context.closeOverlay) {
        m_context.closeOverlay();
    }
}

// The mode stays as it is; the release after the click turns Draw into Move and takes the anchor
// from this rectangle.
void RegionSelection::frameRegion(const QRectF& rect) {
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    shape.move(static_cast<float>(rect.x()), static_cast<float>(rect.y()),
               static_cast<float>(rect.width()), static_cast<float>(rect.height()));
    controls.sizeLabel.setText(regionSizeText(m_context));
    placeLabels(controls, shape.left(), shape.top());
    m_handles.layOutAroundRegion();
    setRegionVisible(controls, true);
}

void RegionSelection::nudge(const Nudge& nudge) {
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    // In device pixels, so that one step is one pixel of the copy at any
    // ratio.
    const QRect before = regionPixels(m_context);
    const QRect after = nudgeRegion(before, nudge, m_context.surface.image().size());
    // An unchanged rectangle returns before anything moves, leaving the toolbar where it was.
    if (after == before) {
        return;
    }
    // Back to logical pixels: at ratio 2, a region at device (201,100) sized 400 x 300 becomes
    // (100.5,50) sized 200 x 150, so each nudge is a half-pixel step.
    const auto ratio = static_cast<float>(m_context.surface.devicePixelRatio());
    shape.move(static_cast<float>(after.x()) / ratio, static_cast<float>(after.y()) / ratio,
               static_cast<float>(after.width()) / ratio,
               static_cast<float>(after.height()) / ratio);
    controls.sizeLabel.setText(regionSizeText(m_context));
    placeLabels(controls, shape.left(), shape.top());
    m_handles.layOutAroundRegion();
    // The anchor is kept in step with the outline, as a left release would keep it, so a later
    // drag starts from the nudged place.
    m_context.state.region.anchorX = shape.left();
    m_context.state.region.anchorY = shape.top();
    placeToolbar(m_context);
}

bool RegionSelection::pressFindsRegion(const PointerEvent& event) const {
    const auto& shape = m_context.controls.regionOutline;
    const IntRect rect = {common::roundHalfEven(shape.left()), common::roundHalfEven(shape.top()),
                          common::roundHalfEven(shape.left() + shape.width()),
                          common::roundHalfEven(shape.top() + shape.height())};
    // Unlike onPress, this changes nothing, and it asks for a region that still has some size once
    // its edges are rounded half to even.
    return m_context.state.region.mode == RegionMode::Move && rect.right > rect.left &&
           rect.bottom > rect.top &&
           contains(rect, common::roundHalfEven(event.x()), common::roundHalfEven(event.y()));
}

void RegionSelection::cancelRegion() {
    auto& controls = m_context.controls;
    // Only width and height are zeroed; the outline keeps its place, and the anchor stays until
    // the next press sets it.
    m_context.state.region.mode = RegionMode::Draw;
    setRegionVisible(controls, false);
    controls.toolbar.hide();
    controls.propertyBar.hide();
    controls.regionOutline.setWidth(0);
    controls.regionOutline.setHeight(0);
    for (auto& handle : controls.handleBoxes) {
        handle.hide();
    }
    m_context.state.annotation.toolActive = false;
}

void RegionSelection::pinRegion() {
    const auto& state = m_context.state.region;
    // Pins only when the grip recorded at the latest move-mode press lies within the bounds
    // recorded at that press.
    if (!contains(state.boundsAtGrip, common::roundHalfEven(state.gripX),
                  common::roundHalfEven(state.gripY))) {
        return;
    }
    // Hides both bars, lets the window repaint without them, hides the
    // outline and puts the region's pixels on the clipboard. The pinned
    // window shows this copy: reading the clipboard back would wait on
    // whichever program holds it by then, and show that program's picture.
    const QImage region = copyRegionToClipboard(m_context);
    // Each callback may be unset. The pinned window opens with the copy itself before the overlay
    // closes.
    if (m_context.openPinnedWindow) {
        m_context.openPinnedWindow(region);
    }
    if (m_context.closeOverlay) {
        m_context.closeOverlay();
    }
}

} // namespace capture
