#pragma once

namespace platform {

// Whether a clipboard manager runs on the X display: the program that owns
// the ICCCM CLIPBOARD_MANAGER selection takes a copy of the clipboard from
// a program that ends while owning it (Qt asks it to, at exit). False
// outside X11: a Wayland client cannot tell, and its selection goes with it.
bool clipboardManagerRunning();

} // namespace platform
