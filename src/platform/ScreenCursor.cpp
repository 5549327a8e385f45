/*
 * Reads the pointer and the widget under it straight from Qt; device positions stay unanswered.
 */
#include "platform/ScreenCursor.h"

#include <QApplication>
#include <QCursor>

namespace platform {

QPoint QtScreenCursor::position() const {
    return QCursor::pos();
}

QWidget* QtScreenCursor::widgetAt(const QPoint& screenPosition) const {
    return QApplication::widgetAt(screenPosition);
}

} // namespace platform
