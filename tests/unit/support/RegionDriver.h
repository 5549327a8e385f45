#pragma once

#include "capture/CaptureOverlay.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

// An overlay over a known screen picture, driven with mouse events as the
// window system would send them. The fake cursor follows every event, so a
// handle drag reads the same point the event reports.
class OverlayDriver {
public:
    // Sets the services up (monitors, the pointer) before the overlay loads.
    using Preparation = std::function<void(fakes::Services&)>;

    explicit OverlayDriver(QImage screen = fakes::noisyPicture(640, 480),
                           const Preparation& prepare = {})
        : fakes(std::move(screen)), overlay(open(fakes, prepare)) {
        QObject::connect(overlay.data(), &capture::CaptureOverlay::closed,
                         [this] { closed = true; });
    }
    ~OverlayDriver() {
        if (overlay) {
            overlay->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        m_held |= button;
        send(QEvent::MouseButtonPress, at, button);
    }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        m_held &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, at, button);
    }
    // The second press of a double-click; the caller releases.
    void doubleClick(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        m_held |= button;
        send(QEvent::MouseButtonDblClick, at, button);
    }
    void drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton) {
        press(from, button);
        move(to);
        release(to, button);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        press(at, button);
        release(at, button);
    }

    capture::OverlayState& state() { return overlay->state(); }
    capture::OverlayControls& controls() { return overlay->controls(); }
    QRectF region() {
        const auto& shape = controls().regionOutline;
        return {shape.left(), shape.top(), shape.width(), shape.height()};
    }
    QRgb screenPixel(int x, int y) { return fakes.screen.picture().pixel(x, y); }

    fakes::Services fakes;
    QPointer<capture::CaptureOverlay> overlay;
    bool closed = false;

private:
    static capture::CaptureOverlay* open(fakes::Services& services, const Preparation& prepare) {
        if (prepare) {
            prepare(services);
        }
        return new capture::CaptureOverlay(services.services);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        // The cursor is in desktop coordinates; the overlay's start at its
        // monitor's corner.
        fakes.cursor.moveTo(at.toPoint() + overlay->geometry().topLeft());
        QMouseEvent event(type, at, at, button, m_held, Qt::NoModifier);
        QApplication::sendEvent(overlay.data(), &event);
    }

    Qt::MouseButtons m_held;
};
