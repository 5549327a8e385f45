/*
 * Turns Qt mouse, modifier and key input into the small integer codes the button control's events
 * report: bit sums for buttons and modifiers, a virtual-key number for a key, and the first typed
 * character.
 */
#include "unshipped/controls/InputCodes.h"

#include <QKeyEvent>

namespace unshipped::controls {

qint16 mouseButtonCode(Qt::MouseButtons buttons) {
    qint16 code = 0;
    if (buttons & Qt::LeftButton) {
        // Bits add up: left and right held together give 3.
        code |= 1;
    }
    if (buttons & Qt::RightButton) {
        code |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        code |= 4;
    }
    return code;
}

qint16 shiftCode(Qt::KeyboardModifiers modifiers) {
    qint16 code = 0;
    // Shift with Ctrl gives 3; the Meta modifier is not counted.
    if (modifiers & Qt::ShiftModifier) {
        code |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        code |= 4;
    }
    return code;
}

qint16 keyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Letters, digits and Space share their codes with Qt's key numbers.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Space) {
        // Qt::Key_A is 0x41, so A returns 65 and the digit 0 returns 48.
        return static_cast<qint16>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // F1 gives 112, F12 gives 123 and F24 gives 135, since Qt numbers the function keys one
        // after another.
        return static_cast<qint16>(112 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and still reports Tab's code.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    // Return and keypad Enter both report 13, the code the button acts on.
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return 91;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    default:
        return 0;
    }
}

qint16 keyAscii(const QKeyEvent& event) {
    const QString text = event.text();
    // Modifier and navigation keys carry no text and give 0.
    if (text.isEmpty()) {
        return 0;
    }
    // Only the first UTF-16 unit is kept, so a character outside the Basic Multilingual Plane
    // gives its high surrogate.
    return static_cast<qint16>(text.at(0).unicode());
}

} // namespace unshipped::controls
