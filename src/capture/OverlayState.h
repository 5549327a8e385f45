#pragma once

#include "capture/ToolbarButton.h"
#include "capture/snapshot/SnapshotStore.h"

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace capture {

struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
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

// The overlay's one state record. Every piece of overlay behaviour reads and
// writes these fields; nothing else keeps overlay state. The fields are
// PascalCase throughout, which sets them apart from the m_ members of the
// pieces that act on them.
struct OverlayState {
    float SelStartX = 0, SelStartY = 0; // region anchor (see RegionSelection)
    float CurX = 0, CurY = 0;           // right and bottom edge at a handle press
    float OrigLeft = 0, OrigTop = 0;    // left and top at a handle press
    float PressX = 0, PressY = 0;       // latest press inside the region, no tool
    RegionMode Mode = RegionMode::Draw;
    HandleDragPhase HandleDrag = HandleDragPhase::None;
    IntRect SelRect;    // region bounds at the latest such press
    IntPoint CursorNow; // cursor during a handle drag
    PressOutcome LatestPress = PressOutcome::KeptRegion;
    bool ToolActive = false;
    Tool SelectedTool = Tool::None;
    bool Drawing = false;
    // The toolbar button clicked last: a second click on the same tool
    // button hides the property bar.
    ToolbarButton LastButton = ToolbarButton::Undo;
    float ShapeStartX = 0, ShapeStartY = 0;
    // The colour and text size the property bar reported last; the text size
    // is nothing while its box holds no size, and a text step then keeps the
    // size it used before.
    QRgb DrawColor = kStartDrawColor;
    std::optional<int> ChosenTextSize = kStartTextSize;
    std::unique_ptr<SnapshotStore> Snapshotter;
    std::vector<QByteArray> History; // index 0 never holds a snapshot
    std::int32_t HistoryPos = 0;
    std::int32_t HistoryTop = 0;
    // A snapshot could not be stored (out of memory), so the picture holds a
    // committed annotation that no snapshot holds; and whether the user has
    // been told so (once per overlay).
    bool PictureUnrecorded = false;
    bool HistoryFullShown = false;
    // The Save As dialog is open: a second click on save opens no second one.
    bool SaveDialogOpen = false;
};

} // namespace capture
