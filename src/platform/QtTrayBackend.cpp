#include "platform/QtTrayBackend.h"

#include "common/LogCategories.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace platform {

QtTrayBackend::QtTrayBackend(QObject* parent) : TrayBackend(parent) {
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayBackend::onActivated);
}

void QtTrayBackend::showIcon(const QIcon& icon, const QString& tip) {
    m_icon.setIcon(icon);
    m_icon.setToolTip(tip);
    // Without a tray host this shows nothing; Qt docks the icon by itself as
    // soon as a host appears.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(lcTray) << "no tray host yet: the icon shows once one appears";
    }
    m_icon.show();
}

void QtTrayBackend::showBalloon(const QString& title, const QString& text, BalloonIcon icon) {
    if (text.isEmpty()) {
        return;
    }
    QSystemTrayIcon::MessageIcon shown = QSystemTrayIcon::NoIcon;
    switch (icon) {
    case BalloonIcon::None:
        break;
    case BalloonIcon::Information:
        shown = QSystemTrayIcon::Information;
        break;
    case BalloonIcon::Warning:
        shown = QSystemTrayIcon::Warning;
        break;
    case BalloonIcon::Error:
        shown = QSystemTrayIcon::Critical;
        break;
    }
    m_icon.showMessage(title, text, shown);
    m_balloonShown = true;
}

void QtTrayBackend::hideBalloon() {
    // Qt cannot take a balloon back; a message that expires at once replaces
    // it. Without a balloon showing there is nothing to replace.
    if (m_balloonShown) {
        m_icon.showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 1);
        m_balloonShown = false;
    }
}

void QtTrayBackend::removeIcon() {
    m_icon.hide();
}

void QtTrayBackend::setMenu(QMenu* menu) {
    // Qt exports a context menu with the StatusNotifierItem as a D-Bus menu
    // (com.canonical.dbusmenu), which is the only menu a StatusNotifier host
    // shows: without one the item says /NO_DBUSMENU, GNOME's AppIndicator
    // extension and xfce4-panel show no item of ours, and Plasma put the
    // program's own popup in a decorated window in the middle of the
    // screen. In an XEmbed tray, Qt pops the same menu up at the pointer.
    m_icon.setContextMenu(menu);
    m_hasMenu = menu != nullptr;
}

void QtTrayBackend::onActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // One click of the user's can come as two activations: waybar
        // sometimes calls Activate twice, 2 ms apart, and an XEmbed tray
        // reports a double-click as two releases. Each would show or hide
        // the window, and about half the clicks did nothing visible. Within
        // a double-click interval, they count as one.
        if (m_sinceClick.isValid() &&
            m_sinceClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            qCDebug(lcTray) << "a second activation after" << m_sinceClick.elapsed()
                            << "ms counts with the first";
            break;
        }
        m_sinceClick.start();
        emit clicked(TrayClick::Left);
        break;
    case QSystemTrayIcon::Context:
        // The set menu is already up: another popup would cover it.
        if (!m_hasMenu) {
            emit clicked(TrayClick::Right);
        }
        break;
    case QSystemTrayIcon::DoubleClick:
        emit clicked(TrayClick::Double);
        break;
    case QSystemTrayIcon::MiddleClick:
        emit clicked(TrayClick::Middle);
        break;
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace platform
