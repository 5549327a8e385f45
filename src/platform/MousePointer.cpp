/*
 * Holds at most one entry on Qt's override cursor stack: the first shape other than Default pushes
 * it, later shapes replace it, and Default pops it.
 */
#include "platform/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
Qt::CursorShape qtShapeOf(PointerShape shape) {
    switch (shape) {
    case PointerShape::Crosshair:
        return Qt::CrossCursor;
    case PointerShape::Move:
        return Qt::SizeAllCursor;
    case PointerShape::ResizeNeSw:
        return Qt::SizeBDiagCursor;
    case PointerShape::ResizeNs:
        return Qt::SizeVerCursor;
    case PointerShape::ResizeNwSe:
        return Qt::SizeFDiagCursor;
    case PointerShape::ResizeWe:
        return Qt::SizeHorCursor;
    case PointerShape::Busy:
        return Qt::WaitCursor;
    case PointerShape::Default:
    // From set(), Default never reaches this mapping, because it takes the restore branch instead.
    case PointerShape::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}
} // namespace

// Returning to Default pops this object's override, so no cursor stays behind once the object is
// destroyed.
QtMousePointer::~QtMousePointer() {
    set(PointerShape::Default);
}

void QtMousePointer::set(PointerShape shape) {
    // Setting the same shape again must do nothing, or a second push would leave an override that
    // Default does not pop.
    if (shape == m_shape) {
        return;
    }
    // Qt keeps a stack of override cursors; we keep at most one on it.
    if (shape == PointerShape::Default) {
        QGuiApplication::restoreOverrideCursor();
    } else if (m_shape == PointerShape::Default) {
        QGuiApplication::setOverrideCursor(QCursor(qtShapeOf(shape)));
    } else {
        QGuiApplication::changeOverrideCursor(QCursor(qtShapeOf(shape)));
    }
    m_shape = shape;
}

} // namespace platform
