#pragma once

#include "platform/ScreenGrabber.h"

#include <QRect>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform {

class ShmSegmentPool;

// Reads a monitor straight into shared memory with MIT-SHM: the server
// writes the pixels once into a segment that becomes the frozen picture
// itself, with no copy through the X socket.
//
// What a grab costs here is mostly mapping fresh memory: 2,000 page faults
// on both sides for a 1920 x 1080 picture, 8,000 at 3840 x 2160 (measured:
// 40 ms and 150 ms, against 4 ms and 23 ms for the same grab into memory
// already mapped). So while capture is armed one segment is kept ready,
// mapped on both sides; a picture hands its segment back when it goes, and
// the next grab reuses it. The spare is sized for the largest monitor, so a
// grab of any of them finds it ready. Disarmed, nothing is kept.
//
// The spare is what most of the armed program's memory is (8 MB at
// 1920 x 1080, 33 MB at 3840 x 2160), and it stays resident on purpose.
// Keeping it attached but giving its pages back between grabs
// (MADV_REMOVE) costs what a fresh segment costs, because the pages, not
// the attachment, are what is slow to get: bench/probes/shm_refill_probe.c
// on a loaded 2-core virtual machine measured a grab plus the first read
// of its pixels at 0.5 ms and 4 ms with the pages ready, 110 ms and 410 ms
// with them given back, where the whole overlay may take twice a bare Qt
// grab plus 15 ms (about 40 ms and 130 ms there).
class XcbShmScreenGrabber final : public ScreenGrabber {
public:
    // Nothing when the display cannot do it (no MIT-SHM, a remote display,
    // an unusual pixel layout); the reason goes to the log, and the caller
    // falls back to Qt's grab.
    static std::unique_ptr<XcbShmScreenGrabber> create(xcb_connection_t* connection);
    ~XcbShmScreenGrabber() override;

    QImage grab(const Monitor& monitor) override;
    void prepare() override;
    void relax() override;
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
    std::shared_ptr<ShmSegmentPool> m_pool;
    QtScreenGrabber m_fallback;
};

} // namespace platform
