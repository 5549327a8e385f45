/*
 * Drives a CaptureOverlay over a fake screen by sending mouse events straight to it with
 * QApplication::sendEvent, keeping track of which buttons are held the way a window system reports
 * them. Tests reach the overlay's state, controls, the region outline as a rectangle and pixels of
 * the fake screen through it. The destructor closes the overlay and processes pending deferred
 * deletions, so the overlay is handled before the fakes it was built on go away.
 */
#pragma once

#include "FakeServices.h"
#include "capture/CaptureOverlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

// An overlay over a known screen picture, driven with mouse events as the
// window system would send them. The fake cursor follows every event, so a
// handle drag reads the same point the event reports.
class OverlayDriver {
public:
    // fakes is declared before overlay, so it is built first and the overlay can take its
    // services.
    explicit OverlayDriver(QImage screen = fakes::noisyPicture(640, 480))
        : fakes(std::move(screen)), overlay(new capture::CaptureOverlay(fakes.services)) {
        QObject::connect(overlay.data(), &capture::CaptureOverlay::unloaded,
                         [this] { unloaded = true; });
    }
    // The QPointer is null if the overlay was already deleted, so close is skipped then.
    ~OverlayDriver() {
        if (overlay) {
            overlay->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        // The held set is updated before sending, so a press already reports its button as held.
        m_held |= button;
        send(QEvent::MouseButtonPress, at, button);
    }
    // Moves carry NoButton as the changing button but still report the held set, as during a drag.
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        // Cleared before sending, so a release no longer lists its own button as held.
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
    QRgb screenPixel(int x, int y) { return fakes.screen.grabPrimaryScreen().pixel(x, y); }

    fakes::Services fakes;
    QPointer<capture::CaptureOverlay> overlay;
    bool unloaded = false;

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        fakes.cursor.moveTo(at.toPoint());
        // The same point is given as local and global position, so window and screen coordinates
        // coincide in tests.
        QMouseEvent event(type, at, at, button, m_held, Qt::NoModifier);
        QApplication::sendEvent(overlay.data(), &event);
    }

    // Starts empty: no button is held until the first press.
    Qt::MouseButtons m_held;
};
