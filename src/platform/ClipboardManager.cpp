/*
 * Asks the X server whether any client owns the CLIPBOARD_MANAGER selection, and answers false
 * when there is no X connection or either request fails.
 */
#include "platform/ClipboardManager.h"

#include "platform/WindowSystem.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcb.h>

#include <cstring>

namespace platform {

bool clipboardManagerRunning() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return false;
    }
    const char name[] = "CLIPBOARD_MANAGER";
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    // XCB_NONE as the owner means no window holds the selection.
    return owner && owner->owner != XCB_NONE;
}

} // namespace platform
