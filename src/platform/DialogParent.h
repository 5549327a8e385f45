#pragma once

class QWidget;

namespace platform {

// Makes a dialog without a parent widget a child window of the window that
// has the focus (the capture overlay, say). A compositor shows nothing above
// a full-screen window but its own child windows: sway, for one, kept the
// Save As dialog hidden behind the overlay, and the overlay waited for it.
// X11 window managers stack such a dialog above its parent as well.
void parentDialogToFocusWindow(QWidget& dialog);

} // namespace platform
