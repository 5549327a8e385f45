#include "app/tray/TrayIcon.h"

namespace app::tray {

TrayIcon::~TrayIcon() {
    remove();
}

void TrayIcon::show(const QIcon& icon, const QString& tip) {
    m_tip = fitToBytes(tip, kTipBytes);
    m_tray.showIcon(icon, m_tip);
}

void TrayIcon::remove() {
    m_tray.removeIcon();
}

QString TrayIcon::fitToBytes(const QString& text, qsizetype bytes) {
    const QByteArray utf8 = text.toUtf8();
    qsizetype length = std::min(utf8.size(), bytes);
    // Continuation bytes are 10xxxxxx: back up to the start of a character.
    while (length > 0 && length < utf8.size() && (utf8[length] & 0xC0) == 0x80) {
        --length;
    }
    return QString::fromUtf8(utf8.constData(), length);
}

} // namespace app::tray
