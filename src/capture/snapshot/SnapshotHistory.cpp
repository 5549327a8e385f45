#include "capture/snapshot/SnapshotHistory.h"

#include "common/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "widgets/DrawingSurface.h"

#include <new>

namespace capture::snapshot {

void SnapshotHistory::storeFirst() {
    m_snapshots.assign(1, QByteArray());
    m_position = 0;
    // The history starts over from the picture as it is now; a frozen
    // picture whose pixels came after the first store replaces the base.
    m_store.restart();
    // Shares the picture, so only a header is written; there is nothing
    // that could fail short of a few bytes of memory.
    if (!m_store.write(m_snapshots.front(), m_surface.background())) {
        tellHistoryFull();
    }
}

void SnapshotHistory::record() {
    m_surface.commitDrawing();
    // The snapshot is made before the line changes, so that a failure
    // leaves the line as it was.
    QByteArray snapshot;
    bool stored = m_store.write(snapshot, m_surface.background());
    // A new change ends every line of redo above the current snapshot, stored
    // or not; shrinking frees their memory.
    m_snapshots.resize(m_position + 1);
    if (stored) {
        try {
            m_snapshots.push_back(std::move(snapshot));
        } catch (const std::bad_alloc&) {
            stored = false;
        }
    }
    if (stored) {
        m_position += 1;
        m_pictureUnrecorded = false;
    } else {
        m_pictureUnrecorded = true;
        tellHistoryFull();
    }
}

void SnapshotHistory::cutBack() {
    m_position = 0;
    m_snapshots.resize(1);
    // The picture keeps its annotations while the history forgets them.
    m_pictureUnrecorded = false;
}

SnapshotHistory::UndoOutcome SnapshotHistory::undo() {
    if (m_pictureUnrecorded) {
        // The current snapshot is one step behind the picture already.
        if (!restore(m_position)) {
            return UndoOutcome::Unchanged;
        }
        m_pictureUnrecorded = false;
        return UndoOutcome::SteppedBack;
    }
    if (m_position == 0) {
        return UndoOutcome::BeforeFirstSnapshot;
    }
    if (!restore(m_position - 1)) {
        return UndoOutcome::Unchanged;
    }
    m_position -= 1;
    return UndoOutcome::SteppedBack;
}

void SnapshotHistory::redo() {
    if (m_position + 1 >= m_snapshots.size()) {
        return;
    }
    if (restore(m_position + 1)) {
        m_position += 1;
    }
}

QImage SnapshotHistory::picture(std::size_t index) const {
    return m_store.read(m_snapshots.at(index));
}

// Shows snapshot `index`. When it cannot be rebuilt (no memory for the
// picture) nothing changes, and the caller leaves the position where it was.
bool SnapshotHistory::restore(std::size_t index) {
    const QImage shown = picture(index);
    if (shown.isNull()) {
        return false;
    }
    m_surface.setBackground(shown);
    return true;
}

void SnapshotHistory::tellHistoryFull() {
    if (m_fullTold) {
        return;
    }
    m_fullTold = true;
    qCWarning(lcHistory) << "out of memory for a snapshot: the latest annotation cannot be undone";
    m_messages.show(
        QStringLiteral(
            "内存不足，撤销历史已满：刚才的标注已保留在图片上，但不能再单独撤销或重做。"),
        platform::MessageIcon::Information, QStringLiteral("系统提示"));
}

} // namespace capture::snapshot
