#pragma once

#include "capture/snapshot/SnapshotStore.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <vector>

namespace platform {
class MessageBoxes;
} // namespace platform

namespace widgets {
class DrawingSurface;
} // namespace widgets

namespace capture::snapshot {

// The overlay's undo history: the line of snapshots of its picture, oldest
// first, and the one shown. Snapshot 0 is the frozen screen; those above the
// one shown are what redo brings back until the next change ends them. The
// history changes only the picture and itself; what an undo means for the
// region it reports back, and the overlay acts on that. The overlay owns the
// one instance and hands it by reference to the pieces that record or cut
// back.
//
// After storeFirst(), 0 <= position() < snapshots().size() always.
//
// When a snapshot cannot be stored (memory runs out), the annotation stays
// on the picture, the position stays on the last snapshot that could be
// stored, and the history notes that the picture is ahead of it: the next
// undo then brings that snapshot back, removing what could not be recorded.
// The user is told once per overlay.
class SnapshotHistory {
public:
    enum class UndoOutcome {
        SteppedBack,         // the snapshot before is shown
        BeforeFirstSnapshot, // nothing earlier: the caller cancels the region
        Unchanged,           // the earlier picture could not be rebuilt
    };

    // `surface` holds the picture the snapshots are taken of; `messages`
    // tells the user once when the history is full.
    SnapshotHistory(widgets::DrawingSurface& surface, platform::MessageBoxes& messages)
        : m_surface(surface), m_messages(messages) {}
    SnapshotHistory(const SnapshotHistory&) = delete;
    SnapshotHistory& operator=(const SnapshotHistory&) = delete;

    // Stores the frozen screen (the surface's picture) as snapshot 0, when
    // the overlay freezes the screen.
    void storeFirst();
    // Called when an annotation has been drawn into the surface's image and
    // is committed: the image becomes the picture and is recorded after the
    // one shown; every snapshot above that is dropped.
    void record();
    // An accepted resize-handle press: only the first snapshot is kept. The
    // picture is not touched.
    void cutBack();
    // One step back. At the first snapshot nothing changes and the outcome
    // says so.
    UndoOutcome undo();
    // One step forward, up to the newest snapshot kept.
    void redo();

    // The snapshot shown, counted from the frozen screen's 0.
    std::size_t position() const { return m_position; }
    bool atFirstSnapshot() const { return m_position == 0; }
    // Every snapshot kept, oldest first.
    const std::vector<QByteArray>& snapshots() const { return m_snapshots; }
    // The picture snapshot `index` holds, or a null image when it cannot be
    // rebuilt.
    QImage picture(std::size_t index) const;
    // The store that writes and reads the snapshots; tests give it a failing
    // compressor.
    SnapshotStore& store() { return m_store; }

private:
    bool restore(std::size_t index);
    void tellHistoryFull();

    widgets::DrawingSurface& m_surface;
    platform::MessageBoxes& m_messages;
    SnapshotStore m_store;
    std::vector<QByteArray> m_snapshots;
    std::size_t m_position = 0;
    // The picture holds a committed annotation that no snapshot holds.
    bool m_pictureUnrecorded = false;
    bool m_fullTold = false;
};

} // namespace capture::snapshot
