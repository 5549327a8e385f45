/*
 * Keeps the tray icon's record and passes it to the tray backend. Each public call refills some
 * fields, then notify reads the flags and texts back to show, change or remove the icon and its
 * balloon. Fields not refilled keep their earlier values, so a ModifyNotifyIcon after ShowBubble
 * shows the balloon again until HideBubble clears it.
 */
#include "app/TrayIcon.h"

namespace app {

TrayIcon::~TrayIcon() {
    DeleteNotifyIcon();
}

void TrayIcon::setIconFields(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip) {
    m_data.cbSize = kRecordSize;
    m_data.hWnd = hWnd;
    m_data.uID = kIconId;
    m_data.uFlags = kFlags;
    m_data.uCallbackMessage = kCallbackMessage;
    m_data.hIcon = hIcon;
    fillText(m_data.szTip, Tip);
}

void TrayIcon::AddNotifyIcon(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip) {
    setIconFields(hWnd, hIcon, Tip);
    notify(NimAdd);
}

void TrayIcon::ModifyNotifyIcon(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip) {
    setIconFields(hWnd, hIcon, Tip);
    notify(NimModify);
}

void TrayIcon::ShowBubble(const QString& Title, const QString& Info, std::uint32_t InfoFlags) {
    fillText(m_data.szInfoTitle, Title);
    fillText(m_data.szInfo, Info);
    m_data.dwInfoFlags = InfoFlags;
    notify(NimModify);
}

void TrayIcon::HideBubble() {
    fillText(m_data.szInfoTitle, QString());
    fillText(m_data.szInfo, QString());
    notify(NimModify);
}

void TrayIcon::DeleteNotifyIcon() {
    notify(NimDelete);
}

void TrayIcon::notify(Message message) {
    m_lastMessage = message;
    switch (message) {
    case NimAdd:
    case NimModify: {
        // kFlags sets both 2 and 4, so the icon and tip go to the backend on every add and modify.
        if (m_data.uFlags & 2 || m_data.uFlags & 4) {
            m_tray.showIcon(m_data.hIcon, fieldText(m_data.szTip));
        }
        const QString info = fieldText(m_data.szInfo);
        // An empty info text hides rather than shows; HideBubble empties both texts so that a
        // modify falls through to hideBalloon.
        if ((m_data.uFlags & 16) && !info.isEmpty()) {
            m_tray.showBalloon(fieldText(m_data.szInfoTitle), info,
                               static_cast<int>(m_data.dwInfoFlags));
        } else if (message == NimModify && (m_data.uFlags & 16)) {
            m_tray.hideBalloon();
        }
        break;
    }
    case NimDelete:
        m_tray.removeIcon();
        break;
    }
}

} // namespace app
