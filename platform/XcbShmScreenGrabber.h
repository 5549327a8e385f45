#pragma once

#include "platform/ScreenGrabber.h"

#include <QRect>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform {

// Reads the primary screen straight into shared memory with MIT-SHM. Qt's
// grabWindow() pulls the pixels through the X socket and copies them twice
// (measured here: 30 ms at 1920 x 1080 when warm, 150 ms for a cold
// process); with shared memory the server writes them once into a segment
// that becomes the picture itself, with no further copy.
class XcbShmScreenGrabber final : public ScreenGrabber {
public:
    // Nothing when the display cannot do it (no MIT-SHM, a remote display,
    // an unusual pixel layout); the caller then falls back to Qt's grab.
    static std::unique_ptr<XcbShmScreenGrabber> create();

    QImage grabPrimaryScreen() override;

private:
    XcbShmScreenGrabber(xcb_connection_t* connection, std::uint32_t root)
        : m_connection(connection), m_root(root) {}

    QImage grabRect(const QRect& deviceRect);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    QtScreenGrabber m_fallback;
};

} // namespace platform
