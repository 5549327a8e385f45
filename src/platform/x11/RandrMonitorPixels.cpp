/*
 * Offers a lookup of a monitor's pixel size from RandR's monitor list, built only when the server
 * has RandR 1.5, whose GetMonitors request it uses; each call of the returned lookup asks the
 * server afresh.
 */
#include "platform/x11/RandrMonitorPixels.h"

#include "platform/x11/XcbReply.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

QString atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    const XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply) {
        return {};
    }
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

// Asked at each call rather than kept: monitors come and go, and Qt reads a
// capture's layout only when the capture starts.
std::optional<QSize> monitorPixels(xcb_connection_t* connection, xcb_window_t root,
                                   const QString& name, QPoint topLeft) {
    // The 1 asks for active monitors only.
    const XcbReply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    std::optional<QSize> byPlace;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        const QSize size(info.width, info.height);
        // Each monitor costs one more round trip for its atom name, and a name match returns at
        // once, even after a place match was seen.
        if (atomName(connection, info.name) == name) {
            return size;
        }
        // Only the first monitor at that corner is remembered, and it is returned only when no
        // name matched.
        if (QPoint(info.x, info.y) == topLeft && !byPlace) {
            byPlace = size;
        }
    }
    return byPlace;
}

} // namespace

MonitorPixels randrMonitorPixels(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        return {};
    }
    const XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // Version 1.5 is asked for, and a server that answers with less gets no lookup.
    if (!version || (version->major_version == 1 && version->minor_version < 5)) {
        return {};
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The lookup keeps the raw connection, which must outlive it.
    return [connection, root](const QString& name, QPoint topLeft) {
        return monitorPixels(connection, root, name, topLeft);
    };
}

} // namespace platform::x11
