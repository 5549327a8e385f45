#include "platform/WindowActivation.h"

#include "platform/SessionPlatform.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

void activateNow(QWidget& window, const QString& activationToken) {
    // Qt's Wayland plugin (6.4 and later) activates a window with the token
    // it finds in XDG_ACTIVATION_TOKEN, and clears the variable once used;
    // the token is single-use anyway.
    if (!activationToken.isEmpty() && sessionWindowing().activationNeedsToken) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    window.activateWindow();
}

// Holds an activation back until the window is on screen. A window shown
// again from the tray is a new surface to a Wayland compositor, mapped only
// when its first frame arrives; sway 1.7 ignores an activation for a surface
// not mapped yet, and the token is spent. Where new windows do not take the
// focus by themselves, the window came back behind the user's current one.
class ActivateWhenExposed final : public QObject {
public:
    ActivateWhenExposed(QWidget& window, QString activationToken)
        : QObject(window.windowHandle()), m_window(&window), m_token(std::move(activationToken)) {
        parent()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            finish();
        } else if (event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(parent())->isExposed()) {
            // Once the expose has been handled: the window has painted and
            // sent its first frame by then.
            if (QWidget* window = m_window.data()) {
                QTimer::singleShot(0, window,
                                   [window, token = m_token] { activateNow(*window, token); });
            }
            finish();
        }
        return false;
    }

private:
    void finish() {
        parent()->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QString m_token;
};

} // namespace

void activateWindow(QWidget& window, const QString& activationToken) {
    QWindow* handle = window.windowHandle();
    if (handle && window.isVisible() && !handle->isExposed()) {
        new ActivateWhenExposed(window, activationToken);
        return;
    }
    activateNow(window, activationToken);
}

} // namespace platform
