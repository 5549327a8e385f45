/*
 * Wraps one QSystemTrayIcon behind TrayBackend: icon, tip, balloons and menu go straight to it,
 * and its activations come back through onActivated() as clicked() signals, with a quick repeated
 * left activation folded into one.
 */
#pragma once

#include "platform/TrayBackend.h"

#include <QElapsedTimer>
#include <QSystemTrayIcon>

namespace platform {

// The notification area through QSystemTrayIcon (XEmbed or StatusNotifier).
class QtTrayBackend final : public TrayBackend {
    Q_OBJECT
public:
    explicit QtTrayBackend(QObject* parent = nullptr);

    void showIcon(const QIcon& icon, const QString& tip) override;
    void showBalloon(const QString& title, const QString& text, BalloonIcon icon) override;
    void hideBalloon() override;
    void removeIcon() override;
    void setMenu(QMenu* menu) override;
    bool isShown() const override { return m_icon.isVisible(); }
    bool hostAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    // Set by setMenu(); while true a right click emits nothing, since the host shows the menu
    // itself.
    bool m_hasMenu = false;
    bool m_balloonShown = false;
    // Since the last left click that counted.
    QElapsedTimer m_sinceClick;
};

} // namespace platform
