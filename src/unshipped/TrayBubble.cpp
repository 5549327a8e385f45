#include "unshipped/TrayBubble.h"

#include "app/TrayIcon.h"

namespace app {

void TrayBubble::show(const QString& title, const QString& text, platform::BalloonIcon icon) {
    const QString shownText = TrayIcon::fitToBytes(text, kTextBytes);
    if (shownText.isEmpty()) {
        hide();
        return;
    }
    m_tray.showBalloon(TrayIcon::fitToBytes(title, kTitleBytes), shownText, icon);
}

void TrayBubble::hide() {
    m_tray.hideBalloon();
}

} // namespace app
