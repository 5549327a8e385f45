#include "platform/x11/XcbShmScreenGrabber.h"

#include "common/LogCategories.h"
#include "platform/x11/XcbReply.h"

#include <QWidget>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace platform::x11 {

namespace {

// MADV_POPULATE_WRITE (Linux 5.14): maps every page in one call instead of
// one fault per page; older kernels refuse it and fault as usual.
constexpr int kPopulateWrite = 23;

// The server writes 24-bit depth as 32-bit pixels with an undefined top
// byte; the picture's format promises 0xff there.
void makeOpaque(QImage& picture) {
    // Two pixels at a time; the rows are contiguous, so the whole picture is
    // one run.
    const qsizetype count = picture.sizeInBytes() / 8;
    auto* pairs = reinterpret_cast<std::uint64_t*>(picture.bits());
    for (qsizetype i = 0; i < count; ++i) {
        pairs[i] |= 0xff000000ff000000ull;
    }
    if (picture.sizeInBytes() % 8 != 0) {
        auto* last = reinterpret_cast<std::uint32_t*>(picture.bits() + picture.sizeInBytes() - 4);
        *last |= 0xff000000u;
    }
}

} // namespace

// Shared-memory segments attached on both sides. Pictures hold the pool
// alive until they go.
class ShmSegmentPool {
public:
    struct Segment {
        void* address = nullptr;
        std::size_t size = 0;
        xcb_shm_seg_t xid = 0;
    };

    explicit ShmSegmentPool(xcb_connection_t* connection) : m_connection(connection) {}

    std::unique_ptr<Segment> take(std::size_t size) { return create(size); }

    void giveBack(std::unique_ptr<Segment> segment) { release(std::move(segment)); }

    // The grabber is going: segments still out are only unmapped on our side.
    void disconnect() { m_connection = nullptr; }

    xcb_connection_t* connection() const { return m_connection; }

private:
    std::unique_ptr<Segment> create(std::size_t size) {
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            return nullptr;
        }
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return nullptr;
        }
        auto segment = std::make_unique<Segment>();
        segment->address = address;
        segment->size = size;
        segment->xid = xcb_generate_id(m_connection);
        const XcbReply<xcb_generic_error_t> error{xcb_request_check(
            m_connection,
            xcb_shm_attach_checked(m_connection, segment->xid, static_cast<std::uint32_t>(id), 0))};
        // Both sides are attached (or the server refused): the segment goes
        // away by itself once the last one detaches.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            qCWarning(lcGrab) << "the X server refused to attach a shared-memory segment";
            shmdt(address);
            return nullptr;
        }
        madvise(address, size, kPopulateWrite);
        return segment;
    }

    void release(std::unique_ptr<Segment> segment) {
        if (!segment) {
            return;
        }
        if (m_connection) {
            xcb_shm_detach(m_connection, segment->xid);
            xcb_flush(m_connection);
        }
        shmdt(segment->address);
    }

    xcb_connection_t* m_connection;
};

namespace {

// What a picture holds on to: its segment, and the pool to return it to.
struct Lease {
    std::shared_ptr<ShmSegmentPool> pool;
    std::unique_ptr<ShmSegmentPool::Segment> segment;
};

void returnLease(void* info) {
    std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    lease->pool->giveBack(std::move(lease->segment));
}

bool readInto(xcb_connection_t* connection, std::uint32_t drawable, const QRect& rect,
              const ShmSegmentPool::Segment& segment) {
    auto cookie = xcb_shm_get_image(
        connection, drawable, static_cast<std::int16_t>(rect.x()),
        static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
        static_cast<std::uint16_t>(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.xid, 0);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_shm_get_image_reply_t> reply(
        xcb_shm_get_image_reply(connection, cookie, &error));
    const XcbReply<xcb_generic_error_t> heldError(error);
    return reply != nullptr;
}

} // namespace

std::unique_ptr<XcbShmScreenGrabber> XcbShmScreenGrabber::create(xcb_connection_t* connection) {
    const XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    if (!version) {
        qCWarning(lcGrab) << "MIT-SHM unavailable: grabbing through Qt";
        return nullptr;
    }
    const bool sharedPixmaps = version->shared_pixmaps != 0;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        (screen->root_depth != 24 && screen->root_depth != 32)) {
        qCWarning(lcGrab) << "unusual X pixel layout: grabbing through Qt";
        return nullptr;
    }
    // Depth 24 must be stored as 32 bits a pixel to map onto the picture.
    bool thirtyTwoBits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth && it.data->bits_per_pixel == 32) {
            thirtyTwoBits = true;
        }
    }
    if (!thirtyTwoBits) {
        qCWarning(lcGrab) << "no 32-bit pixel format at the root depth: grabbing through Qt";
        return nullptr;
    }
    return std::unique_ptr<XcbShmScreenGrabber>(
        new XcbShmScreenGrabber(connection, screen->root, screen->root_depth, sharedPixmaps));
}

XcbShmScreenGrabber::XcbShmScreenGrabber(xcb_connection_t* connection, std::uint32_t root,
                                         std::uint8_t depth, bool sharedPixmaps)
    : m_connection(connection), m_root(root), m_depth(depth), m_sharedPixmaps(sharedPixmaps),
      m_pool(std::make_shared<ShmSegmentPool>(connection)) {}

XcbShmScreenGrabber::~XcbShmScreenGrabber() {
    releaseHeld();
    m_pool->disconnect();
}

QImage XcbShmScreenGrabber::grab(const Monitor& monitor) {
    const QRect rect = monitor.deviceGeometry();
    if (rect.isEmpty()) {
        return {};
    }
    QImage picture = readPicture(m_root, rect, monitor.devicePixelRatio);
    if (picture.isNull()) {
        // A display that refuses shared memory for this request still
        // answers a plain grab.
        qCWarning(lcGrab) << "shared-memory grab failed: grabbing through Qt";
        return m_fallback.grab(monitor);
    }
    return picture;
}

QImage XcbShmScreenGrabber::readPicture(std::uint32_t drawable, const QRect& rect,
                                        qreal devicePixelRatio) {
    const std::size_t bytesPerLine = static_cast<std::size_t>(rect.width()) * 4;
    auto lease = std::make_unique<Lease>();
    lease->pool = m_pool;
    lease->segment = m_pool->take(bytesPerLine * static_cast<std::size_t>(rect.height()));
    if (!lease->segment || !readInto(m_connection, drawable, rect, *lease->segment)) {
        if (lease->segment) {
            m_pool->giveBack(std::move(lease->segment));
        }
        return {};
    }
    auto* pixels = static_cast<uchar*>(lease->segment->address);
    m_lastPixels = pixels;
    m_lastSegment = lease->segment->xid;
    // The picture owns its segment: when its last copy goes, the segment
    // returns to the pool for the next grab.
    QImage picture(pixels, rect.width(), rect.height(), static_cast<qsizetype>(bytesPerLine),
                   QImage::Format_RGB32, returnLease, lease.release());
    makeOpaque(picture);
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

void XcbShmScreenGrabber::releaseHeld() {
    if (m_held.pixmap != 0) {
        xcb_free_pixmap(m_connection, m_held.pixmap);
        xcb_flush(m_connection);
    }
    m_held = {};
}

FrozenMonitor XcbShmScreenGrabber::freezeWorkingMonitor(const MonitorLayout& layout,
                                                        QPoint pointer) {
    releaseHeld();
    Monitor monitor = layout.monitorAt(pointer);
    const QRect rect = monitor.deviceGeometry();
    if (rect.isEmpty()) {
        return grabWorkingMonitor(layout, pointer);
    }
    const auto width = static_cast<std::uint16_t>(rect.width());
    const auto height = static_cast<std::uint16_t>(rect.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    const xcb_void_cookie_t created =
        xcb_create_pixmap_checked(m_connection, m_depth, pixmap, m_root, width, height);
    if (xcb_generic_error_t* error = xcb_request_check(m_connection, created)) {
        std::free(error);
        qCWarning(lcGrab) << "the X server has no room for the frozen monitor: grabbing it here";
        return grabWorkingMonitor(layout, pointer);
    }
    // Without IncludeInferiors the copy would take the root's own pixels
    // only, the desktop background, and none of the windows on it.
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    const std::uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_create_gc(m_connection, gc, pixmap, XCB_GC_SUBWINDOW_MODE, &includeInferiors);
    xcb_copy_area(m_connection, m_root, pixmap, gc, static_cast<std::int16_t>(rect.x()),
                  static_cast<std::int16_t>(rect.y()), 0, 0, width, height);
    xcb_free_gc(m_connection, gc);
    xcb_flush(m_connection);
    // Allocated but never written until completeFreeze(), so none of its
    // pages is touched.
    QImage placeholder(rect.width(), rect.height(), QImage::Format_RGB32);
    if (placeholder.isNull()) {
        xcb_free_pixmap(m_connection, pixmap);
        return grabWorkingMonitor(layout, pointer);
    }
    placeholder.setDevicePixelRatio(monitor.devicePixelRatio);
    m_held = {pixmap, placeholder.constBits(), rect};
    return {std::move(monitor), std::move(placeholder)};
}

QImage XcbShmScreenGrabber::completeFreeze(const QImage& held) {
    if (m_held.pixmap == 0 || held.constBits() != m_held.placeholder) {
        return {};
    }
    const QRect onScreen = m_held.rect;
    QImage picture =
        readPicture(m_held.pixmap, QRect(QPoint(0, 0), onScreen.size()), held.devicePixelRatio());
    releaseHeld();
    if (picture.isNull()) {
        // The held copy could not be read back: the screen as it is now is
        // the nearest picture there is.
        qCWarning(lcGrab) << "the frozen monitor could not be read back: grabbing the screen";
        Monitor monitor;
        monitor.geometry = QRect(onScreen.topLeft(), held.deviceIndependentSize().toSize());
        monitor.devicePixelRatio = held.devicePixelRatio();
        monitor.pixelSize = onScreen.size();
        return grab(monitor);
    }
    return picture;
}

namespace {

// The window's background is the pixmap until this goes; the picture keeps
// the segment under a shared pixmap from returning to the pool meanwhile.
class XcbWindowBackdrop final : public WindowBackdrop {
public:
    XcbWindowBackdrop(xcb_connection_t* connection, xcb_window_t window, xcb_pixmap_t pixmap,
                      QImage picture)
        : m_connection(connection), m_window(window), m_pixmap(pixmap),
          m_picture(std::move(picture)) {}
    ~XcbWindowBackdrop() override {
        // Later exposures show nothing until the program repaints, as
        // before, rather than the picture without what was drawn on it.
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &none);
        if (m_pixmap != XCB_PIXMAP_NONE) {
            xcb_free_pixmap(m_connection, m_pixmap);
        }
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_pixmap_t m_pixmap;
    QImage m_picture;
};

bool failed(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error != nullptr;
}

} // namespace

std::unique_ptr<WindowBackdrop> XcbShmScreenGrabber::backdrop(QWidget& window,
                                                              const QImage& picture) {
    if (!picture.isNull() && m_held.pixmap != 0 && picture.constBits() == m_held.placeholder) {
        return heldBackdrop(window, picture);
    }
    if (picture.isNull() || picture.constBits() != m_lastPixels || !m_pool->connection()) {
        return nullptr;
    }
    const auto target = static_cast<xcb_window_t>(window.winId());
    const auto width = static_cast<std::uint16_t>(picture.width());
    const auto height = static_cast<std::uint16_t>(picture.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    if (m_sharedPixmaps) {
        if (failed(m_connection,
                   xcb_shm_create_pixmap_checked(m_connection, pixmap, target, width, height,
                                                 m_depth, m_lastSegment, 0))) {
            return nullptr;
        }
    } else {
        if (failed(m_connection, xcb_create_pixmap_checked(m_connection, m_depth, pixmap, target,
                                                           width, height))) {
            return nullptr;
        }
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
        xcb_shm_put_image(m_connection, pixmap, gc, width, height, 0, 0, width, height, 0, 0,
                          m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_lastSegment, 0);
        xcb_free_gc(m_connection, gc);
    }
    // A window of another depth (one with an alpha channel) refuses it.
    if (failed(m_connection, xcb_change_window_attributes_checked(m_connection, target,
                                                                  XCB_CW_BACK_PIXMAP, &pixmap))) {
        xcb_free_pixmap(m_connection, pixmap);
        return nullptr;
    }
    return std::make_unique<XcbWindowBackdrop>(m_connection, target, pixmap, picture);
}

std::unique_ptr<WindowBackdrop> XcbShmScreenGrabber::heldBackdrop(QWidget& window,
                                                                  const QImage& picture) {
    const auto target = static_cast<xcb_window_t>(window.winId());
    // The window keeps its own reference to the pixmap: it stays its
    // background after completeFreeze() has read and freed our name for it.
    const xcb_pixmap_t pixmap = m_held.pixmap;
    if (failed(m_connection, xcb_change_window_attributes_checked(m_connection, target,
                                                                  XCB_CW_BACK_PIXMAP, &pixmap))) {
        return nullptr;
    }
    const xcb_pixmap_t none = XCB_PIXMAP_NONE;
    return std::make_unique<XcbWindowBackdrop>(m_connection, target, none, picture);
}

} // namespace platform::x11
