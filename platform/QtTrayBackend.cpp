#include "platform/QtTrayBackend.h"

namespace platform {

QtTrayBackend::QtTrayBackend(QObject* parent) : TrayBackend(parent) {
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayBackend::onActivated);
}

void QtTrayBackend::showIcon(const QIcon& icon, const QString& tip) {
    m_icon.setIcon(icon);
    m_icon.setToolTip(tip);
    // Without a tray host this shows nothing; Qt docks the icon by itself as
    // soon as a host appears.
    m_icon.show();
}

void QtTrayBackend::showBalloon(const QString& title, const QString& text, int iconFlags) {
    // Balloon flags: 1 information, 2 warning, 3 error.
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    switch (iconFlags & 0x3) {
    case 1:
        icon = QSystemTrayIcon::Information;
        break;
    case 2:
        icon = QSystemTrayIcon::Warning;
        break;
    case 3:
        icon = QSystemTrayIcon::Critical;
        break;
    default:
        break;
    }
    if (!text.isEmpty()) {
        m_icon.showMessage(title, text, icon);
        m_balloonShown = true;
    }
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
        emit mouseMessage(TrayLeftUp);
        break;
    case QSystemTrayIcon::Context:
        emit mouseMessage(TrayRightUp);
        break;
    case QSystemTrayIcon::DoubleClick:
        emit mouseMessage(TrayLeftDoubleClick);
        break;
    case QSystemTrayIcon::MiddleClick:
        emit mouseMessage(TrayMiddleUp);
        break;
    default:
        break;
    }
}

std::unique_ptr<TrayBackend> createTrayBackend() {
    return std::make_unique<QtTrayBackend>();
}

} // namespace platform
