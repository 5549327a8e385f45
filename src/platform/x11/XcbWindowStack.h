#pragma once

#include "platform/WindowStack.h"

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform::x11 {

// Reads the stack from the X server. An EWMH window manager lists its
// clients in stacking order on the root window
// (_NET_CLIENT_LIST_STACKING) and says how wide its decoration is around
// each (_NET_FRAME_EXTENTS); a client's frame is its area grown by those.
// Without such a manager the root's children, which the server keeps in
// stacking order, are the windows as they show. Windows that are not
// viewable (minimised, on another desktop, withdrawn) are left out.
class XcbWindowStack final : public WindowStack {
public:
    XcbWindowStack(xcb_connection_t* connection, std::uint32_t root);
    // The stack of the connection's first screen, the one Qt draws on.
    static std::unique_ptr<XcbWindowStack> create(xcb_connection_t* connection);

    std::vector<QRect> framesBottomToTop() override;

private:
    std::vector<std::uint32_t> managedClients();
    std::vector<std::uint32_t> rootChildren();
    // The sequence numbers of the requests about one window, sent before
    // any reply is read.
    struct WindowQuestions {
        unsigned int attributes = 0;
        unsigned int geometry = 0;
        unsigned int onRoot = 0;
        bool extentsAsked = false;
        unsigned int extents = 0;
    };
    WindowQuestions ask(std::uint32_t window, bool withExtents);
    // The window's area on the root, grown by its frame extents; an empty
    // rectangle when it is not viewable or has gone meanwhile.
    QRect frameFrom(const WindowQuestions& questions);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_clientListAtom = 0;
    std::uint32_t m_frameExtentsAtom = 0;
};

} // namespace platform::x11
