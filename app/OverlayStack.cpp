/*
 * Tracks open capture overlays in opening order through guarded pointers. When one reports
 * unloaded, it is dropped along with any entries already deleted, and the newest remaining overlay
 * is raised and activated.
 */
#include "app/OverlayStack.h"

#include "capture/FrmSend.h"

#include <algorithm>

namespace app {

void OverlayStack::add(capture::FrmSend* overlay) {
    m_overlays.emplace_back(overlay);
    connect(overlay, &capture::FrmSend::unloaded, this, [this, overlay] { onUnloaded(overlay); });
}

int OverlayStack::count() const {
    return static_cast<int>(std::count_if(m_overlays.begin(), m_overlays.end(),
                                          [](const auto& overlay) { return !overlay.isNull(); }));
}

void OverlayStack::onUnloaded(capture::FrmSend* overlay) {
    std::erase_if(m_overlays, [overlay](const QPointer<capture::FrmSend>& entry) {
        // Also sweeps out entries already destroyed, so back() below is never null.
        return entry.isNull() || entry.data() == overlay;
    });
    if (!m_overlays.empty()) {
        capture::FrmSend* newest = m_overlays.back();
        newest->raise();
        newest->activateWindow();
    }
}

} // namespace app
