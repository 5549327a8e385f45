#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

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
    virtual bool isShown() const = 0;
    // Whether a tray host runs now to show the icon: without one, hiding a
    // window to the tray would leave no way to bring it back.
    virtual bool hostAvailable() const = 0;

signals:
    void clicked(platform::TrayClick click);
};

} // namespace platform
