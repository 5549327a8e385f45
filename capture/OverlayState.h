#pragma once

#include "capture/snapshot/SnapshotStore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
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

// The overlay's one state record. Every piece of overlay behaviour reads and
// writes these fields; nothing else keeps overlay state. Field names are the
// ones the behaviour is described with, so they are kept as they are.
struct OverlayState {
    float SelStartX = 0, SelStartY = 0; // region anchor (see RegionSelection)
    float CurX = 0, CurY = 0;           // right and bottom edge at a handle press
    float OrigLeft = 0, OrigTop = 0;    // left and top at a handle press
    float PressX = 0, PressY = 0;       // latest press inside the region, no tool
    QString Mode;                       // "draw" or "move"
    QString HandleDrag;                 // "Start", "Stop", or empty before any handle press
    IntRect SelRect;                    // region bounds at the latest such press
    IntPoint CursorNow;                 // cursor during a handle drag
    std::int32_t RegionDropped = 0;     // 1 when the latest press discarded the region
    bool ToolActive = false;
    QString ToolName; // tooltip text of the selected tool's button
    bool Drawing = false;
    std::int32_t ToolIndex = 0;
    float ShapeStartX = 0, ShapeStartY = 0;
    std::unique_ptr<SnapshotStore> Snapshotter;
    std::vector<QByteArray> History; // index 0 never holds a snapshot
    std::int32_t HistoryPos = 0;
    std::int32_t HistoryTop = 0;
    // Not among the original variables: a snapshot could not be stored
    // (out of memory), so the picture holds a committed annotation that no
    // snapshot holds; and whether the user has been told so.
    bool PictureUnrecorded = false;
    bool HistoryFullShown = false;
    // The Save As dialog is open: a second click on save opens no second one.
    bool SaveDialogOpen = false;
};

inline const QString kModeDraw = QStringLiteral("draw");
inline const QString kModeMove = QStringLiteral("move");

} // namespace capture
