#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// Mouse messages an icon in the notification area reports, by their
// window-message numbers (the tray callback carries them as numbers).
enum TrayMouseMessage : int {
    TrayMouseMove = 512,
    TrayLeftDown = 513,
    TrayLeftUp = 514,
    TrayLeftDoubleClick = 515,
    TrayRightDown = 516,
    TrayRightUp = 517,
    TrayMiddleUp = 520,
};

// One icon in the notification area.
class TrayBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayBackend() override = default;

    virtual void showIcon(const QIcon& icon, const QString& tip) = 0;
    virtual void showBalloon(const QString& title, const QString& text, int iconFlags) = 0;
    virtual void hideBalloon() = 0;
    virtual void removeIcon() = 0;
    virtual bool isShown() const = 0;
    // Whether a tray host runs now to show the icon: without one, hiding a
    // window to the tray would leave no way to bring it back.
    virtual bool hostAvailable() const = 0;

signals:
    // A TrayMouseMessage number, as the shell's callback would carry it.
    void mouseMessage(int message);
};

// The notification area through QSystemTrayIcon (XEmbed or StatusNotifier).
std::unique_ptr<TrayBackend> createTrayBackend();

} // namespace platform
