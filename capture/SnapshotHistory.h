#pragma once

namespace capture {

struct OverlayContext;

// The undo history kept in the overlay's state record.
class SnapshotHistory {
public:
    explicit SnapshotHistory(OverlayContext& context) : m_context(context) {}

    // Stores the frozen screen as snapshot 1, when the overlay loads.
    void storeFirst();

    // Keeps only the first snapshot: the current and highest index become 1,
    // so every redo step is gone.
    void cutBack();

private:
    OverlayContext& m_context;
};

} // namespace capture
