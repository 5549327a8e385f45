/*
 * Cuts the title and text to the tray's byte limits before handing them to the tray backend.
 */
#include "unshipped/TrayBubble.h"

#include "app/tray/TrayIcon.h"

namespace unshipped {

void TrayBubble::show(const QString& title, const QString& text, platform::BalloonIcon icon) {
    const QString shownText = app::tray::TrayIcon::fitToBytes(text, kTextBytes);
    // A text that is empty after fitting takes the balloon down instead.
    if (shownText.isEmpty()) {
        hide();
        return;
    }
    m_tray.showBalloon(app::tray::TrayIcon::fitToBytes(title, kTitleBytes), shownText, icon);
}

void TrayBubble::hide() {
    m_tray.hideBalloon();
}

} // namespace unshipped
