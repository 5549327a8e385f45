#include "platform/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
Qt::CursorShape shapeFor(int code) {
    switch (code) {
    case Crosshair:
        return Qt::CrossCursor;
    case SizeAll:
        return Qt::SizeAllCursor;
    case SizeNESW:
        return Qt::SizeBDiagCursor;
    case SizeNS:
        return Qt::SizeVerCursor;
    case SizeNWSE:
        return Qt::SizeFDiagCursor;
    case SizeWE:
        return Qt::SizeHorCursor;
    case Hourglass:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}
} // namespace

QtMousePointer::~QtMousePointer() {
    set(Default);
}

void QtMousePointer::set(int code) {
    if (code == m_code) {
        return;
    }
    // Qt keeps a stack of override cursors; we keep at most one on it.
    if (code == Default) {
        QGuiApplication::restoreOverrideCursor();
    } else if (m_code == Default) {
        QGuiApplication::setOverrideCursor(QCursor(shapeFor(code)));
    } else {
        QGuiApplication::changeOverrideCursor(QCursor(shapeFor(code)));
    }
    m_code = code;
}

} // namespace platform
