#pragma once

#include "platform/GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace platform {

// The global key in a Wayland session, where no client may grab keys: the
// desktop portal's GlobalShortcuts interface (KDE Plasma, GNOME 48 and
// later, Hyprland). Arming binds one shortcut with Home as the preferred
// trigger; the desktop may show its own dialog, where the user may confirm
// another key. Disarming closes the portal session, which releases the key.
class PortalGlobalShortcut final : public GlobalHotkey {
    Q_OBJECT
public:
    // The session is made without a dialog; binding may wait for the user
    // in the desktop's dialog, so it gets longer.
    static constexpr int kSessionTimeoutMs = 10000;
    static constexpr int kBindTimeoutMs = 60000;

    explicit PortalGlobalShortcut(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalGlobalShortcut() override;

    // Unavailable where the desktop's portal lacks the interface (wlroots
    // desktops, GNOME before 48) or refuses the binding.
    GrabResult grab() override;
    void release() override;
    bool isGrabbed() const override { return !m_session.path().isEmpty(); }

private Q_SLOTS:
    void onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                     const QVariantMap& options);

private:
    bool interfaceOffered();
    QDBusObjectPath createSession();
    bool bind(const QDBusObjectPath& session);
    void closeSession(const QDBusObjectPath& session);

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
};

} // namespace platform
