/*
 * Keeps the undo history's start in the shared state record: the first snapshot, and trimming back
 * to it.
 */
#include "capture/SnapshotHistory.h"

#include "capture/ExcelPropertyBag.h"
#include "capture/OverlayContext.h"

namespace capture {

void SnapshotHistory::storeFirst() {
    auto& state = m_context.state;
    // Raises HistoryPos from 0 to 1 at load, and the resize to 2 leaves index 0 empty, as the
    // history requires.
    state.HistoryPos += 1;
    state.History.resize(static_cast<std::size_t>(state.HistoryPos) + 1);
    if (!state.Snapshotter) {
        state.Snapshotter = std::make_unique<ExcelPropertyBag>();
    }
    state.Snapshotter->WriteP(state.History[static_cast<std::size_t>(state.HistoryPos)],
                              m_context.surface.picture());
    state.HistoryTop = 1;
}

void SnapshotHistory::cutBack() {
    auto& state = m_context.state;
    state.HistoryPos = 1;
    state.HistoryTop = 1;
    state.History.resize(2);
}

} // namespace capture
