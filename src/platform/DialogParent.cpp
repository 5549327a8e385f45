#include "platform/DialogParent.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

void parentDialogToFocusWindow(QWidget& dialog) {
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) {
        return;
    }
    dialog.winId(); // makes the native window the parent is set on
    if (QWindow* window = dialog.windowHandle(); window && window != focus) {
        window->setTransientParent(focus);
    }
}

} // namespace platform
