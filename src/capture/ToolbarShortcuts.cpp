/*
 * Maps a key press to the toolbar button it stands for: bare Return or Enter, or Ctrl with C, S, Z
 * or Y.
 */
#include "capture/ToolbarShortcuts.h"

namespace capture {

std::optional<ToolbarButton> toolbarButtonForKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad's Enter comes with the keypad flag.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return ToolbarButton::CopyAndExit;
        }
        return std::nullopt;
    }
    // Any other mix, such as Ctrl+Shift+Z or Alt+S, stands for no button.
    if (modifiers != Qt::ControlModifier) {
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_C:
        return ToolbarButton::CopyAndExit;
    case Qt::Key_S:
        return ToolbarButton::Save;
    case Qt::Key_Z:
        return ToolbarButton::Undo;
    case Qt::Key_Y:
        return ToolbarButton::Redo;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace capture
