#pragma once

#include "platform/TrayBackend.h"

#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>

namespace app {

// The record the program keeps for its icon in the notification area. Every
// call fills some fields and passes the whole record on; fields keep the
// values of earlier calls. Text fields hold the text, one NUL, then spaces.
struct NotifyIconData {
    std::uint32_t cbSize = 0;
    std::uintptr_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    QIcon hIcon;
    std::array<char, 128> szTip{};
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    std::array<char, 256> szInfo{};
    std::uint32_t uTimeout = 0;
    std::array<char, 64> szInfoTitle{};
    std::uint32_t dwInfoFlags = 0;
};

// Owns one tray icon (identifier 1000) and removes it when it ends.
class TrayIcon {
public:
    static constexpr std::uint32_t kRecordSize = 488;
    static constexpr std::uint32_t kIconId = 1000;
    static constexpr std::uint32_t kFlags = 1 | 2 | 4 | 16; // message, icon, tip, info
    static constexpr std::uint32_t kCallbackMessage = 512;  // mouse move
    enum Message { NimAdd = 0, NimModify = 1, NimDelete = 2 };

    explicit TrayIcon(platform::TrayBackend& tray) : m_tray(tray) {}
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void AddNotifyIcon(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip);
    void ModifyNotifyIcon(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip);
    void ShowBubble(const QString& Title, const QString& Info, std::uint32_t InfoFlags);
    void HideBubble();
    void DeleteNotifyIcon();

    const NotifyIconData& record() const { return m_data; }
    // The last message passed on with the record.
    int lastMessage() const { return m_lastMessage; }

    // Text as stored in a record field: the text cut to the field, one NUL,
    // then spaces up to the field's end.
    template <std::size_t N> static void fillText(std::array<char, N>& field, const QString& text);
    template <std::size_t N> static QString fieldText(const std::array<char, N>& field);

private:
    void setIconFields(std::uintptr_t hWnd, const QIcon& hIcon, const QString& Tip);
    void notify(Message message);

    platform::TrayBackend& m_tray;
    NotifyIconData m_data;
    int m_lastMessage = -1;
};

template <std::size_t N> void TrayIcon::fillText(std::array<char, N>& field, const QString& text) {
    QByteArray bytes = text.toUtf8();
    // Room for the NUL; never cut a character in half.
    qsizetype length = std::min<qsizetype>(bytes.size(), static_cast<qsizetype>(N) - 1);
    while (length > 0 && length < bytes.size() && (bytes[length] & 0xC0) == 0x80) {
        --length;
    }
    field.fill(' ');
    std::copy_n(bytes.constData(), length, field.begin());
    field[static_cast<std::size_t>(length)] = '\0';
}

template <std::size_t N> QString TrayIcon::fieldText(const std::array<char, N>& field) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') {
        ++length;
    }
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(length));
}

} // namespace app
