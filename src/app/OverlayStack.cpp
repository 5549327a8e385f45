/*
 * Keeps weak handles to open capture overlays, oldest first; each overlay's closed signal prunes
 * the list, then either announces that none remain or raises and focuses the newest one left.
 */
#include "app/OverlayStack.h"

#include "capture/CaptureOverlay.h"

#include <algorithm>

namespace app {

void OverlayStack::add(capture::CaptureOverlay* overlay) {
    m_overlays.emplace_back(overlay);
    connect(overlay, &capture::CaptureOverlay::closed, this,
            [this, overlay] { onClosed(overlay); });
}

int OverlayStack::count() const {
    // Entries whose overlay is already deleted but not yet erased are not counted.
    return static_cast<int>(std::count_if(m_overlays.begin(), m_overlays.end(),
                                          [](const auto& overlay) { return !overlay.isNull(); }));
}

capture::CaptureOverlay* OverlayStack::onMonitor(const QString& name) const {
    for (const auto& overlay : m_overlays) {
        if (overlay && overlay->monitor().name == name) {
            return overlay.data();
        }
    }
    return nullptr;
}

void OverlayStack::onClosed(capture::CaptureOverlay* overlay) {
    // Handles of overlays deleted without this call are dropped in the same pass, so back() below
    // is never null.
    std::erase_if(m_overlays, [overlay](const QPointer<capture::CaptureOverlay>& entry) {
        return entry.isNull() || entry.data() == overlay;
    });
    if (m_overlays.empty()) {
        emit allClosed();
        return;
    }
    capture::CaptureOverlay* newest = m_overlays.back();
    newest->raise();
    newest->activateWindow();
}

} // namespace app
