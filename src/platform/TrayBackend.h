#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

namespace platform {

// A click on the icon in the notification area, as the tray host reports it.
enum class TrayClick { Left, Right, Double, Middle };

// The picture beside a balloon message.
enum class BalloonIcon { None, Information, Warning, Error };

// One icon in the notification area.
class TrayBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayBackend() override = default;

    virtual void showIcon(const QIcon& icon, const QString& tip) = 0;
    virtual void showBalloon(const QString& title, const QString& text, BalloonIcon icon) = 0;
    virtual void hideBalloon() = 0;
    virtual void removeIcon() = 0;
    // The menu the tray host shows for the icon. Hosts that draw their own
    // menus (StatusNotifier panels: Plasma, GNOME's AppIndicator extension,
    // xfce4-panel) read it over D-Bus, others get it popped up by the
    // backend; either way a right click then reports nothing to the program.
    // The menu must outlive the icon.
    virtual void setMenu(QMenu* menu) = 0;
    virtual bool isShown() const = 0;
    // Whether a tray host runs now to show the icon: without one, hiding a
    // window to the tray would leave no way to bring it back.
    virtual bool hostAvailable() const = 0;

signals:
    // A right click only when no menu is set (setMenu()).
    void clicked(platform::TrayClick click);
};

} // namespace platform
