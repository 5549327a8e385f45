#pragma once

#include "platform/TrayBackend.h"

#include <QIcon>
#include <QString>

class QMenu;

namespace app::tray {

// The program's icon in the notification area, with its tip. The icon goes
// when this object does, so it never outlives the program's main window.
class TrayIcon {
public:
    // Tray hosts show at most this many bytes of UTF-8 in a tip.
    static constexpr qsizetype kTipBytes = 127;

    explicit TrayIcon(platform::TrayBackend& tray) : m_tray(tray) {}
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon, or changes the one on show.
    void show(const QIcon& icon, const QString& tip);
    void remove();
    // The icon's menu, which the tray host shows on a right click.
    void setMenu(QMenu* menu) { m_tray.setMenu(menu); }

    const QString& tip() const { return m_tip; }

    // `text` cut to at most `bytes` bytes of UTF-8, never inside a character.
    static QString fitToBytes(const QString& text, qsizetype bytes);

private:
    platform::TrayBackend& m_tray;
    QString m_tip;
};

} // namespace app::tray
