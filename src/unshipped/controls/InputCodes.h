#pragma once

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace unshipped::controls {

// Qt input as the button control's events report it.

// Mouse buttons: 1 left, 2 right, 4 middle, summed when several are held.
qint16 mouseButtonCode(Qt::MouseButtons buttons);

// Modifier keys: 1 Shift, 2 Ctrl, 4 Alt, summed.
qint16 shiftCode(Qt::KeyboardModifiers modifiers);

// The virtual-key code of a key (13 Enter, 32 Space, 65 A, ...), the code
// KeyDown and KeyUp carry; 0 for a key that has none.
qint16 keyCode(const QKeyEvent& event);

// The character code KeyPress carries, or 0 when the key types no character.
qint16 keyAscii(const QKeyEvent& event);

} // namespace unshipped::controls
