#pragma once

namespace capture {

struct OverlayContext;

// The undo history kept in the overlay's state record (History, HistoryPos,
// HistoryTop, Snapshotter) and its five operations. It changes only the
// picture and those fields; what an undo means for the region it reports
// back, and the overlay acts on that. The overlay owns the one instance and
// hands it by reference to the pieces that record or cut back.
//
// After every operation 1 <= HistoryPos <= HistoryTop <= History.size() - 1.
//
// When a snapshot cannot be stored (memory runs out), the annotation stays
// on the picture, HistoryPos stays on the last snapshot that could be
// stored, and the state record notes that the picture is ahead of it: the
// next undo then brings that snapshot back, removing what could not be
// recorded. The user is told once per overlay.
class SnapshotHistory {
public:
    enum class UndoOutcome {
        SteppedBack,         // the snapshot before is shown
        BeforeFirstSnapshot, // nothing earlier: the caller cancels the region
        Unchanged,           // the earlier picture could not be rebuilt
    };

    explicit SnapshotHistory(OverlayContext& context) : m_context(context) {}
    SnapshotHistory(const SnapshotHistory&) = delete;
    SnapshotHistory& operator=(const SnapshotHistory&) = delete;

    // Stores the frozen screen (the surface's picture) as snapshot 1, when
    // the overlay loads.
    void storeFirst();
    // Called when an annotation has been drawn into the surface's image and
    // is committed: the image becomes the picture and is recorded at
    // HistoryPos + 1; every snapshot above that is dropped.
    void record();
    // An accepted resize-handle press: only the first snapshot is kept. The
    // picture is not touched.
    void cutBack();
    // One step back. At the first snapshot nothing changes, HistoryPos stays
    // 1, and the outcome says so.
    UndoOutcome undo();
    // One step forward, up to HistoryTop.
    void redo();

private:
    bool restore(int index);
    void tellHistoryFull();

    OverlayContext& m_context;
};

} // namespace capture
