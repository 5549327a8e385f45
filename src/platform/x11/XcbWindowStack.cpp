#include "platform/x11/XcbWindowStack.h"

#include "platform/x11/XcbReply.h"

#include <xcb/xcb.h>

#include <cstring>

namespace platform::x11 {

namespace {

std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

// A list of 32-bit values from a root or client property; empty when the
// property is missing or of another kind.
std::vector<std::uint32_t> cardinalList(xcb_connection_t* connection, std::uint32_t window,
                                        std::uint32_t property, std::uint32_t type,
                                        std::uint32_t maxItems) {
    if (property == XCB_ATOM_NONE) {
        return {};
    }
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, maxItems);
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

// Far more windows than any desktop shows; bounds the reply's size.
constexpr std::uint32_t kMaxClients = 4096;

} // namespace

XcbWindowStack::XcbWindowStack(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection), m_root(root),
      m_clientListAtom(internAtom(connection, "_NET_CLIENT_LIST_STACKING")),
      m_frameExtentsAtom(internAtom(connection, "_NET_FRAME_EXTENTS")) {}

std::unique_ptr<XcbWindowStack> XcbWindowStack::create(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return std::make_unique<XcbWindowStack>(connection, screen->root);
}

std::vector<QRect> XcbWindowStack::framesBottomToTop() {
    std::vector<std::uint32_t> windows = managedClients();
    const bool managed = !windows.empty();
    if (!managed) {
        windows = rootChildren();
    }
    // Every question about every window goes out before the first answer
    // is read: one round trip to the server in all. Asked and answered one
    // by one, four round trips a window held Home's overlay back by 0.6 s
    // on a desktop of 500 windows.
    std::vector<WindowQuestions> asked;
    asked.reserve(windows.size());
    for (const std::uint32_t window : windows) {
        asked.push_back(ask(window, managed));
    }
    std::vector<QRect> frames;
    frames.reserve(windows.size());
    for (const WindowQuestions& questions : asked) {
        const QRect frame = frameFrom(questions);
        if (!frame.isEmpty()) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<std::uint32_t> XcbWindowStack::managedClients() {
    return cardinalList(m_connection, m_root, m_clientListAtom, XCB_ATOM_WINDOW, kMaxClients);
}

std::vector<std::uint32_t> XcbWindowStack::rootChildren() {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

XcbWindowStack::WindowQuestions XcbWindowStack::ask(std::uint32_t window, bool withExtents) {
    WindowQuestions questions;
    questions.attributes = xcb_get_window_attributes(m_connection, window).sequence;
    questions.geometry = xcb_get_geometry(m_connection, window).sequence;
    questions.onRoot = xcb_translate_coordinates(m_connection, window, m_root, 0, 0).sequence;
    if (withExtents && m_frameExtentsAtom != XCB_ATOM_NONE) {
        questions.extentsAsked = true;
        questions.extents =
            xcb_get_property(m_connection, 0, window, m_frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4)
                .sequence;
    }
    return questions;
}

QRect XcbWindowStack::frameFrom(const WindowQuestions& questions) {
    // Every reply is taken, even when an earlier one already ruled the
    // window out: xcb holds an unread reply until the connection ends.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes_cookie_t{questions.attributes}, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        m_connection, xcb_get_geometry_cookie_t{questions.geometry}, nullptr));
    // A client sits inside its manager's frame: its own position is
    // relative to that frame, so the root's coordinates come from the
    // server.
    const XcbReply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates_cookie_t{questions.onRoot}, nullptr));
    XcbReply<xcb_get_property_reply_t> extents;
    if (questions.extentsAsked) {
        extents.reset(xcb_get_property_reply(
            m_connection, xcb_get_property_cookie_t{questions.extents}, nullptr));
    }
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY || !geometry || !onRoot) {
        return {};
    }
    const int border = geometry->border_width;
    QRect frame(onRoot->dst_x - border, onRoot->dst_y - border, geometry->width + 2 * border,
                geometry->height + 2 * border);
    // left, right, top, bottom
    if (extents && extents->format == 32 && extents->type == XCB_ATOM_CARDINAL &&
        xcb_get_property_value_length(extents.get()) == 16) {
        const auto* sides =
            static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        frame.adjust(-static_cast<int>(sides[0]), -static_cast<int>(sides[2]),
                     static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    }
    return frame;
}

} // namespace platform::x11
