#pragma once

#include <QObject>

class QWidget;

namespace widgets {

// Swallows what a mouse offers beyond its three standard buttons: presses,
// releases and double-clicks of the back, forward and other extra buttons
// (X11 buttons 8 and up), and wheel turns. Qt hands those to widgets like
// any click, and the overlay and the pinned windows would read them as a
// click of no button at all: a release that closes the overlay, a press
// that drops the region, a double-click that shrinks a pinned window.
class ExtraMouseInputFilter final : public QObject {
    Q_OBJECT
public:
    // Whether wheel turns are swallowed too, or reach a window that gives
    // them a meaning of its own (a pinned window zooms with them).
    enum class WheelTurns { Swallow, Pass };

    // One filter, owned by the window, on the window and on every widget it
    // holds at the time of the call.
    static void install(QWidget& window, WheelTurns wheel = WheelTurns::Swallow);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExtraMouseInputFilter(QObject* parent, WheelTurns wheel) : QObject(parent), m_wheel(wheel) {}

    WheelTurns m_wheel;
};

// Left, right or middle.
bool isStandardButton(Qt::MouseButton button);

} // namespace widgets
