#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// Whether a clipboard manager runs on the display: some client owns the
// CLIPBOARD_MANAGER selection. Qt hands such a manager the clipboard's
// contents through SAVE_TARGETS as the application ends.
bool clipboardManagerRuns(xcb_connection_t* connection);

} // namespace platform::x11
