/*
 * Asks the X server whether some client owns the CLIPBOARD_MANAGER selection, looking the atom up
 * without creating it.
 */
#include "platform/x11/XcbClipboardManager.h"

#include "platform/x11/XcbReply.h"

#include <cstring>

namespace platform::x11 {

bool clipboardManagerRuns(xcb_connection_t* connection) {
    static constexpr char kName[] = "CLIPBOARD_MANAGER";
    // Passing 1 as only_if_exists leaves the atom uncreated, so a missing atom comes back as NONE.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr));
    // Without the atom no client has ever claimed the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    // A failed reply counts as no manager.
    return owner && owner->owner != XCB_NONE;
}

} // namespace platform::x11
