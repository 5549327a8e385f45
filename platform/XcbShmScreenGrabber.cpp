#include "platform/XcbShmScreenGrabber.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace platform {

namespace {

void detachSegment(void* address) {
    shmdt(address);
}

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

std::unique_ptr<XcbShmScreenGrabber> XcbShmScreenGrabber::create() {
    if (!runningOnX11()) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    if (!version) {
        return nullptr;
    }
    std::free(version);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        (screen->root_depth != 24 && screen->root_depth != 32)) {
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
        return nullptr;
    }
    return std::unique_ptr<XcbShmScreenGrabber>(new XcbShmScreenGrabber(connection, screen->root));
}

QImage XcbShmScreenGrabber::grabPrimaryScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const qreal ratio = screen->devicePixelRatio();
    const QRect logical = screen->geometry();
    const QRect device(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                       QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    QImage picture = grabRect(device);
    if (picture.isNull()) {
        // A display that refuses shared memory for this request still
        // answers a plain grab.
        return m_fallback.grabPrimaryScreen();
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QImage XcbShmScreenGrabber::grabRect(const QRect& deviceRect) {
    if (deviceRect.isEmpty()) {
        return {};
    }
    const std::size_t bytesPerLine = static_cast<std::size_t>(deviceRect.width()) * 4;
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(deviceRect.height());
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        return {};
    }
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return {};
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment,
                                                               static_cast<std::uint32_t>(id), 0));
    // Both sides are attached (or the server refused): the segment goes
    // away by itself once the last one detaches.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return {};
    }
    auto cookie = xcb_shm_get_image(m_connection, m_root, static_cast<std::int16_t>(deviceRect.x()),
                                    static_cast<std::int16_t>(deviceRect.y()),
                                    static_cast<std::uint16_t>(deviceRect.width()),
                                    static_cast<std::uint16_t>(deviceRect.height()), ~0u,
                                    XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(m_connection, cookie, &error);
    xcb_shm_detach(m_connection, segment);
    xcb_flush(m_connection);
    if (!reply) {
        std::free(error);
        shmdt(address);
        return {};
    }
    std::free(reply);
    // Map every page of the segment in one call rather than one fault per
    // page when the pixels are first touched (MADV_POPULATE_WRITE, Linux
    // 5.14; older kernels refuse it and fault as usual).
    madvise(address, size, 23);
    // The picture owns the segment: it is detached when the last copy of
    // the picture goes.
    QImage picture(static_cast<uchar*>(address), deviceRect.width(), deviceRect.height(),
                   static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32, detachSegment,
                   address);
    makeOpaque(picture);
    return picture;
}

} // namespace platform
