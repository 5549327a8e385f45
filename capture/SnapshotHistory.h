#pragma once

namespace capture {

struct OverlayContext;

// The undo history kept in the overlay's state record (History, HistoryPos,
// HistoryTop, Snapshotter) and its five operations. It keeps nothing of its
// own: every field lives in the state record, so any piece of the overlay
// may make one of these on the shared context and call it.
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
    explicit SnapshotHistory(OverlayContext& context) : m_context(context) {}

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
    // One step back; at the first snapshot, cancels the region instead.
    void undo();
    // One step forward, up to HistoryTop.
    void redo();

private:
    bool restore(int index);
    void tellHistoryFull();

    OverlayContext& m_context;
};

} // namespace capture
