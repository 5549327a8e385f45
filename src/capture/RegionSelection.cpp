#include "capture/RegionSelection.h"

#include "capture/OverlayContext.h"
#include "capture/RegionCopy.h"
#include "capture/RegionLabels.h"
#include "capture/ResizeHandles.h"
#include "capture/ToolbarPlacement.h"
#include "common/Units.h"
#include "platform/MousePointer.h"

#include <QWidget>

namespace capture {

namespace {
bool contains(const IntRect& rect, std::int32_t x, std::int32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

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

void RegionSelection::updateColorLabel(const MouseArgs& args) {
    // The backing image holds the frozen screen and the committed
    // annotations only; the outline, the labels and the handles are painted
    // over it and never read back.
    m_context.controls.colorLabel.setText(
        colorText(m_context.surface.pixel(platform::cint(args.X), platform::cint(args.Y))));
}

void RegionSelection::Form_MouseMove(const MouseArgs& args) {
    const auto& shape = m_context.controls.regionOutline;
    const float L = shape.left();
    const float T = shape.top();
    const bool inside =
        args.X > L && args.Y > T && args.X < L + shape.width() && args.Y < T + shape.height();
    m_context.services.pointer.set(inside ? platform::SizeAll : platform::Crosshair);
    if (args.Button == 1) {
        dragStep(args);
    }
}

void RegionSelection::dragStep(const MouseArgs& args) {
    auto& state = m_context.state;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    setRegionVisible(controls, false);
    if (state.Mode == RegionMode::Move) {
        m_context.services.pointer.set(platform::SizeAll);
        const float SW = static_cast<float>(m_context.screenSize.width());
        const float SH = static_cast<float>(m_context.screenSize.height());
        float left = state.SelStartX - (state.PressX - args.X);
        float top = state.SelStartY - (state.PressY - args.Y);
        // Left and top first, then right and bottom: a region larger than
        // the screen ends up against the right and bottom edges.
        if (left < 0) {
            left = 0;
        }
        if (top < 0) {
            top = 0;
        }
        if (SW < left + shape.width()) {
            left = SW - shape.width();
        }
        if (SH < top + shape.height()) {
            top = SH - shape.height();
        }
        shape.move(left, top);
        placeLabels(controls, left, top);
    }
    if (state.Mode == RegionMode::Draw) {
        const float SX = state.SelStartX;
        const float SY = state.SelStartY;
        const float X = args.X;
        const float Y = args.Y;
        if (X > SX && Y > SY) {
            shape.move(SX, SY, X - SX, Y - SY);
        } else if (X < SX && Y > SY) {
            shape.move(X, SY, SX - X, Y - SY);
        } else if (X > SX && Y < SY) {
            shape.move(SX, Y, X - SX, SY - Y);
        } else if (X < SX && Y < SY) {
            shape.move(X, Y, SX - X, SY - Y);
        }
        const QString size = regionSizeText(m_context);
        placeLabels(controls, shape.left(), shape.top());
        controls.sizeLabel.setText(size);
        m_context.services.pointer.set(platform::Crosshair);
    }
    m_handles.ImageMove();
    setRegionVisible(controls, true);
}

void RegionSelection::Form_MouseDown(const MouseArgs& args) {
    auto& state = m_context.state;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    controls.toolbar.hide();
    if (state.Mode == RegionMode::Draw) {
        shape.show();
        shape.move(shape.left(), shape.top(), 0, 0);
        state.SelStartX = args.X;
        state.SelStartY = args.Y;
        shape.move(state.SelStartX, state.SelStartY);
        if (args.Button == 2) {
            state.LatestPress = PressOutcome::KeptRegion;
        }
        return;
    }
    if (state.Mode != RegionMode::Move) {
        return;
    }
    m_context.services.pointer.set(platform::Crosshair);
    state.SelRect = {platform::cint(shape.left()), platform::cint(shape.top()),
                     platform::cint(shape.left() + shape.width()),
                     platform::cint(shape.top() + shape.height())};
    if (contains(state.SelRect, platform::cint(args.X), platform::cint(args.Y))) {
        state.PressX = args.X;
        state.PressY = args.Y;
        if (args.Button != 2) {
            return;
        }
    }
    discard(args);
}

void RegionSelection::discard(const MouseArgs& args) {
    auto& state = m_context.state;
    auto& controls = m_context.controls;
    auto& shape = controls.regionOutline;
    shape.move(shape.left(), shape.top(), 0, 0);
    state.SelStartX = args.X;
    state.SelStartY = args.Y;
    shape.move(args.X, args.Y);
    setRegionVisible(controls, false);
    for (auto& handle : controls.handleBoxes) {
        handle.hide();
    }
    m_context.services.pointer.set(platform::Default);
    state.Mode = RegionMode::Draw;
    state.LatestPress = PressOutcome::DroppedRegion;
}

void RegionSelection::releaseStep(const MouseArgs& args) {
    auto& state = m_context.state;
    if (args.Button == 1) {
        if (state.Mode == RegionMode::Draw) {
            state.Mode = RegionMode::Move;
        }
        state.SelStartX = m_context.controls.regionOutline.left();
        state.SelStartY = m_context.controls.regionOutline.top();
        placeToolbar(m_context);
        return;
    }
    if (state.LatestPress == PressOutcome::KeptRegion && m_context.unload) {
        m_context.unload();
    }
}

bool RegionSelection::pressFindsRegion(const MouseArgs& args) const {
    const auto& shape = m_context.controls.regionOutline;
    const IntRect rect = {platform::cint(shape.left()), platform::cint(shape.top()),
                          platform::cint(shape.left() + shape.width()),
                          platform::cint(shape.top() + shape.height())};
    return m_context.state.Mode == RegionMode::Move && rect.right > rect.left &&
           rect.bottom > rect.top && contains(rect, platform::cint(args.X), platform::cint(args.Y));
}

void RegionSelection::cancelRegion() {
    auto& state = m_context.state;
    auto& controls = m_context.controls;
    state.Mode = RegionMode::Draw;
    setRegionVisible(controls, false);
    controls.toolbar.hide();
    controls.propertyBar.hide();
    controls.regionOutline.setWidth(0);
    controls.regionOutline.setHeight(0);
    for (auto& handle : controls.handleBoxes) {
        handle.hide();
    }
    state.ToolActive = false;
}

void RegionSelection::Form_DblClick() {
    auto& state = m_context.state;
    if (!contains(state.SelRect, platform::cint(state.PressX), platform::cint(state.PressY))) {
        return;
    }
    // Hides both bars, lets the window repaint without them, hides the
    // outline and puts the region's pixels on the clipboard.
    copyRegionToClipboard(m_context);
    if (m_context.openPinnedWindow) {
        m_context.openPinnedWindow();
    }
    if (m_context.unload) {
        m_context.unload();
    }
}

} // namespace capture
