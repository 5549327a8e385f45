#pragma once

#include <QString>

class QWidget;

namespace platform {

// Brings a top-level window forward and gives it the keyboard. In a Wayland
// session the compositor lets a window take the focus from the user's
// current one only with an activation token: `activationToken` is the one a
// later start of the program was given by the desktop, handed over to us;
// without one the window asks as well as it can (the compositor may only
// mark it as wanting attention). Elsewhere the token means nothing.
// A window just shown and not on screen yet is activated once it is.
void activateWindow(QWidget& window, const QString& activationToken);

} // namespace platform
