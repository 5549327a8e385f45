#pragma once

#include "capture/KeyboardNudge.h"
#include "capture/OverlayInput.h"

#include <QRectF>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <optional>

namespace capture {

struct OverlayContext;
class ResizeHandles;

// Choosing the region on the frozen screen while no tool is active: a left
// drag draws it out, a left drag inside it moves it, a press outside it (or
// a right press) discards it, a double-click inside it pins it. Also the
// colour label, updated on every move, and the release logic, which runs in
// every release whatever tool is selected.
class RegionSelection {
public:
    RegionSelection(OverlayContext& context, ResizeHandles& handles);

    // First step of every move: the colour under the cursor into colorLabel.
    void updateColorLabel(const PointerEvent& event);
    // The press and move taken while no tool is active.
    void onPress(const PointerEvent& event);
    void onMove(const PointerEvent& event);
    // Whether the latest press made with no tool lay inside the region as it
    // was at that press: only then does a double-click pin the region.
    bool gripInRegion() const;
    // Runs in every release, after any annotation step.
    void onRelease(const PointerEvent& event);
    // A click that picked a window: the region being drawn takes the
    // window's rectangle (logical pixels), with its labels and handles, as
    // if drawn out to it; the release that follows chooses it.
    void frameRegion(const QRectF& rect);
    // An arrow key's nudge of the chosen region (see KeyboardNudge.h): the
    // labels, the handles and the toolbar follow as after a drag.
    void nudge(const Nudge& nudge);
    // Whether a press at this point finds a region in place to pin: one of
    // some size, chosen (move mode), with the point inside it.
    bool pressFindsRegion(const PointerEvent& event) const;
    // An undo went back past the first snapshot: the region, its bars, labels
    // and handles go, the tool is put down, and the next press draws anew.
    void cancelRegion();

    // "RGB(r,g,b)" for the colour label.
    static QString colorText(std::optional<QRgb> color);

private:
    void dragStep(const PointerEvent& event);
    void discard(const PointerEvent& event);

    OverlayContext& m_context;
    ResizeHandles& m_handles;
};

} // namespace capture
