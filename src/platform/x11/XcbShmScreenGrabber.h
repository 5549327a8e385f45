#pragma once

#include "platform/ScreenGrabber.h"

#include <QRect>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform::x11 {

class ShmSegmentPool;

// Reads a monitor straight into shared memory with MIT-SHM: the server
// writes the pixels once into a segment that becomes the frozen picture
// itself, with no copy through the X socket.
//
// Nothing of the picture is kept between captures: the segment is made at
// the grab and goes with the last copy of its picture, when the overlay
// closes. Keeping one ready while capture is armed saved most of the grab's
// cost (the pages are what is slow to get, 2,000 page faults on both sides
// at 1920 x 1080, 8,000 at 3840 x 2160; bench/probes/shm_refill_probe.c),
// but it was most of the armed program's memory while it waited in the tray
// (8 MB at 1920 x 1080, 33 MB at 3840 x 2160, 133 MB at 7680 x 4320). The
// overlay's freeze therefore first holds the monitor in a server pixmap,
// shown as the window's background from its first frame, and pays for the
// segment's pages only once the window is up (docs/PERFORMANCE.md).
class XcbShmScreenGrabber final : public ScreenGrabber {
public:
    // Nothing when the display cannot do it (no MIT-SHM, a remote display,
    // an unusual pixel layout); the reason goes to the log, and the caller
    // falls back to Qt's grab.
    static std::unique_ptr<XcbShmScreenGrabber> create(xcb_connection_t* connection);
    ~XcbShmScreenGrabber() override;

    QImage grab(const Monitor& monitor) override;
    // The monitor is copied into a pixmap inside the server, which costs no
    // page of ours; the picture returned is an untouched buffer of the right
    // size. Reading the pixels into a new segment means first writes to
    // thousands of fresh pages (24 ms per 8 MB on a virtual machine), so it
    // waits until the window is on screen over the pixmap (completeFreeze()).
    FrozenMonitor freezeWorkingMonitor(const MonitorLayout& layout, QPoint pointer) override;
    QImage completeFreeze(const QImage& held) override;
    // The background is a pixmap over the grab's own segment, so the server
    // paints the frozen picture at map without a copy; a server that cannot
    // share pixmaps gets one copied from the segment, on its side.
    std::unique_ptr<WindowBackdrop> backdrop(QWidget& window, const QImage& picture) override;

private:
    XcbShmScreenGrabber(xcb_connection_t* connection, std::uint32_t root, std::uint8_t depth,
                        bool sharedPixmaps);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint8_t m_depth;
    bool m_sharedPixmaps;
    // The segment of the last grab, found again by its pixels' address.
    const uchar* m_lastPixels = nullptr;
    std::uint32_t m_lastSegment = 0;
    // The monitor held in a server pixmap by the last freeze, until its
    // pixels are read; the picture handed out is found again by its bits.
    struct HeldMonitor {
        std::uint32_t pixmap = 0;
        const uchar* placeholder = nullptr;
        QRect rect;
    };
    // `rect` of `drawable` read into a segment of the pool; a null picture
    // when the display refuses.
    QImage readPicture(std::uint32_t drawable, const QRect& rect, qreal devicePixelRatio);
    void releaseHeld();
    std::unique_ptr<WindowBackdrop> heldBackdrop(QWidget& window, const QImage& picture);
    HeldMonitor m_held;
    std::shared_ptr<ShmSegmentPool> m_pool;
    QtScreenGrabber m_fallback;
};

} // namespace platform::x11
