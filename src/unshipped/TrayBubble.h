#pragma once

#include "platform/TrayBackend.h"

#include <QString>

namespace unshipped {

// A balloon message from the tray icon. Tray hosts show at most 63 bytes of
// UTF-8 in the title and 255 in the text; an empty text shows nothing and
// takes down a balloon on show.
class TrayBubble {
public:
    static constexpr qsizetype kTitleBytes = 63;
    static constexpr qsizetype kTextBytes = 255;

    explicit TrayBubble(platform::TrayBackend& tray) : m_tray(tray) {}

    void show(const QString& title, const QString& text, platform::BalloonIcon icon);
    void hide();

private:
    platform::TrayBackend& m_tray;
};

} // namespace unshipped
