#pragma once

#include "capture/ToolbarButton.h"

#include <QRgb>
#include <cstdint>
#include <optional>

namespace capture {

// A rectangle in whole pixels by its edges; right and bottom lie outside it.
struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// What a press on the overlay does to the region: Draw starts a new one,
// Move acts on the region already drawn.
enum class RegionMode { Draw, Move };

// Where the latest resize-handle drag stands; None before any handle press.
enum class HandleDragPhase { None, Started, Stopped };

// Whether the latest press on the overlay discarded the region.
enum class PressOutcome { KeptRegion, DroppedRegion };

// What a new overlay draws annotations with until the property bar says
// otherwise: red, text at 11 points.
inline constexpr QRgb kStartDrawColor = qRgb(255, 0, 0);
inline constexpr int kStartTextSize = 11;

// What region selection keeps between events (see RegionSelection); the
// resize handles move the anchor with the region they resize.
struct RegionState {
    RegionMode mode = RegionMode::Draw;
    // The region's anchor: where a drawing drag started, or the region's
    // top-left corner once it is drawn.
    float anchorX = 0, anchorY = 0;
    // The latest press inside the region with no tool active, and the
    // region's whole-pixel bounds at that press.
    float gripX = 0, gripY = 0;
    IntRect boundsAtGrip;
    PressOutcome latestPress = PressOutcome::KeptRegion;
};

// The resize-handle drag under way (see ResizeHandles): the region's
// top-left corner and its bottom-right corner at the handle press.
struct HandleDrag {
    HandleDragPhase phase = HandleDragPhase::None;
    float originLeft = 0, originTop = 0;
    float farRight = 0, farBottom = 0;
};

// The drawing tool and what it draws with (see Annotation; the toolbar and
// the property bar set them through the overlay).
struct AnnotationState {
    bool toolActive = false;
    Tool tool = Tool::None;
    // A figure is under way: pressed and not yet committed.
    bool drawing = false;
    float figureStartX = 0, figureStartY = 0;
    // The colour and text size the property bar reported last; the text size
    // is nothing while its box holds no size, and a text step then keeps the
    // size it used before.
    QRgb color = kStartDrawColor;
    std::optional<int> textSize = kStartTextSize;
    // The toolbar button clicked last: a second click on the same tool
    // button hides the property bar.
    ToolbarButton lastButton = ToolbarButton::Undo;
};

// The overlay's state, one part for each piece of behaviour that owns it;
// the pieces read one another's parts where the behaviour needs it. The
// undo history keeps its own snapshots (see SnapshotHistory).
struct OverlayState {
    RegionState region;
    HandleDrag handleDrag;
    AnnotationState annotation;
    // The Save As dialog is open: a second click on save opens no second one.
    bool saveDialogOpen = false;
};

} // namespace capture
