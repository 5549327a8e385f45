#include "capture/SnapshotHistory.h"

#include "capture/OverlayContext.h"
#include "capture/snapshot/SnapshotStore.h"
#include "common/LogCategories.h"

#include <new>

namespace capture {

namespace {

std::size_t slot(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

} // namespace

void SnapshotHistory::storeFirst() {
    auto& state = m_context.state;
    state.HistoryPos += 1;
    state.History.resize(slot(state.HistoryPos) + 1);
    if (!state.Snapshotter) {
        state.Snapshotter = std::make_unique<SnapshotStore>();
    }
    // Shares the picture, so only a header is written; there is nothing
    // that could fail short of a few bytes of memory.
    if (!state.Snapshotter->write(state.History[slot(state.HistoryPos)],
                                  m_context.surface.background())) {
        tellHistoryFull();
    }
    state.HistoryTop = 1;
}

void SnapshotHistory::record() {
    auto& state = m_context.state;
    m_context.surface.commitDrawing();
    if (!state.Snapshotter) {
        state.Snapshotter = std::make_unique<SnapshotStore>();
    }
    // The snapshot is made before the store changes, so that a failure
    // leaves the store as it was.
    QByteArray snapshot;
    bool stored = state.Snapshotter->write(snapshot, m_context.surface.background());
    // A new change ends every line of redo above the current snapshot, stored
    // or not; shrinking frees their memory.
    state.History.resize(slot(state.HistoryPos) + 1);
    if (stored) {
        try {
            state.History.push_back(std::move(snapshot));
        } catch (const std::bad_alloc&) {
            stored = false;
        }
    }
    if (stored) {
        state.HistoryPos += 1;
        state.PictureUnrecorded = false;
    } else {
        state.PictureUnrecorded = true;
        tellHistoryFull();
    }
    state.HistoryTop = state.HistoryPos;
}

void SnapshotHistory::cutBack() {
    auto& state = m_context.state;
    state.HistoryPos = 1;
    state.HistoryTop = 1;
    state.History.resize(2);
    // The picture keeps its annotations while the history forgets them.
    state.PictureUnrecorded = false;
}

SnapshotHistory::UndoOutcome SnapshotHistory::undo() {
    auto& state = m_context.state;
    if (state.PictureUnrecorded) {
        // The current snapshot is one step behind the picture already.
        if (!restore(state.HistoryPos)) {
            return UndoOutcome::Unchanged;
        }
        state.PictureUnrecorded = false;
        return UndoOutcome::SteppedBack;
    }
    if (state.HistoryPos <= 1) {
        state.HistoryPos = 1;
        return UndoOutcome::BeforeFirstSnapshot;
    }
    if (!restore(state.HistoryPos - 1)) {
        return UndoOutcome::Unchanged;
    }
    state.HistoryPos -= 1;
    return UndoOutcome::SteppedBack;
}

void SnapshotHistory::redo() {
    auto& state = m_context.state;
    state.HistoryPos += 1;
    if (state.HistoryPos > state.HistoryTop) {
        state.HistoryPos = state.HistoryTop;
        return;
    }
    if (!restore(state.HistoryPos)) {
        state.HistoryPos -= 1;
    }
}

// Shows snapshot `index`. When it cannot be rebuilt (no memory for the
// picture) nothing changes, and the caller leaves HistoryPos where it was.
bool SnapshotHistory::restore(int index) {
    const QImage picture = m_context.state.Snapshotter->read(m_context.state.History[slot(index)]);
    if (picture.isNull()) {
        return false;
    }
    m_context.surface.setBackground(picture);
    return true;
}

void SnapshotHistory::tellHistoryFull() {
    auto& state = m_context.state;
    if (state.HistoryFullShown) {
        return;
    }
    state.HistoryFullShown = true;
    qCWarning(lcHistory) << "out of memory for a snapshot: the latest annotation cannot be undone";
    m_context.services.messages.show(
        QStringLiteral(
            "内存不足，撤销历史已满：刚才的标注已保留在图片上，但不能再单独撤销或重做。"),
        platform::InformationIcon, QStringLiteral("系统提示"));
}

} // namespace capture
