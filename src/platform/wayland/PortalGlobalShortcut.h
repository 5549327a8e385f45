#pragma once

#include "platform/GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace platform::wayland {

// The global key in a Wayland session, where no client may grab keys: the
// desktop portal's GlobalShortcuts interface (KDE Plasma, GNOME 48 and
// later, Hyprland). Arming makes a session with one shortcut, Home its
// preferred trigger, and binds it unless the session's answer already lists
// it; the desktop may show its own dialog, where the user may confirm
// another key. The key counts as armed only when an answer lists it: a
// portal may answer "done" and have registered nothing. Disarming closes the
// portal session, which releases the key.
class PortalGlobalShortcut final : public GlobalHotkey {
    Q_OBJECT
public:
    // How long the portal may take to say whether it offers the interface.
    static constexpr int kProbeTimeoutMs = 10000;

    explicit PortalGlobalShortcut(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalGlobalShortcut() override;

    // Unavailable where the desktop's portal lacks the interface (wlroots
    // desktops, GNOME before 48); Declined or SentToSettings where it
    // answers without our shortcut.
    GrabResult grab() override;
    void release() override;
    bool isGrabbed() const override { return !m_session.path().isEmpty(); }
    // Asked of the portal as the program starts, without waiting for it.
    bool offered() const override { return m_offered; }

private Q_SLOTS:
    void onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                     const QVariantMap& options);

private:
    struct Session {
        QDBusObjectPath handle;
        bool registered = false; // the answer listed our shortcut
    };

    bool interfaceOffered();
    // Asks whether the portal has the interface; offerKnown() on the answer.
    void askOffered();
    Session createSession();
    GrabResult bind(const QDBusObjectPath& session);
    void closeSession(const QDBusObjectPath& session);

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
    bool m_offered = true;
};

} // namespace platform::wayland
