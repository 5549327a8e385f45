/*
 * Swallows mouse presses, releases and double-clicks of any button other than left, right and
 * middle, and optionally wheel turns. install creates one filter parented to the window and
 * installs it on the window and on each of its current child widgets.
 */
#include "widgets/ExtraMouseInputFilter.h"

#include <QMouseEvent>
#include <QWidget>

namespace widgets {

bool isStandardButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

void ExtraMouseInputFilter::install(QWidget& window, WheelTurns wheel) {
    auto* filter = new ExtraMouseInputFilter(&window, wheel);
    window.installEventFilter(filter);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(filter);
    }
}

bool ExtraMouseInputFilter::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Returning true stops the event before the watched widget sees it; Qt::NoButton is not
        // standard, so it is swallowed too.
        return !isStandardButton(static_cast<QMouseEvent*>(event)->button());
    case QEvent::Wheel:
        return m_wheel == WheelTurns::Swallow;
    default:
        return false;
    }
}

} // namespace widgets
