#pragma once

namespace capture {

struct OverlayContext;

// The undo history kept in the overlay's state record.
class SnapshotHistory {
public:
    explicit SnapshotHistory(OverlayContext& context) : m_context(context) {}

    // Stores the frozen screen as snapshot 1, when the overlay loads.
    void storeFirst();

private:
    OverlayContext& m_context;
};

} // namespace capture
