#include "platform/QtTrayBackend.h"

#include "common/LogCategories.h"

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

void QtTrayBackend::onActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit clicked(TrayClick::Left);
        break;
    case QSystemTrayIcon::Context:
        emit clicked(TrayClick::Right);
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
