#include "platform/wayland/ShmFrame.h"

namespace platform::wayland {

namespace {

// wl_shm.format: the two 8-bit formats every compositor has keep their own
// codes, the rest are DRM fourcc codes.
constexpr std::uint32_t kArgb8888 = 0;
constexpr std::uint32_t kXrgb8888 = 1;
constexpr std::uint32_t fourcc(char a, char b, char c, char d) {
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 |
           std::uint32_t(d) << 24;
}

// The same memory layout in Qt's terms: fourcc names list the channels from
// the lowest bit, Qt's 32-bit formats from the highest; Qt's byte-ordered
// formats (RGBX8888) match the fourcc ones whose name reads backwards.
QImage::Format qtFormat(std::uint32_t format) {
    switch (format) {
    case kArgb8888:
    case kXrgb8888:
        return QImage::Format_RGB32;
    case fourcc('X', 'B', '2', '4'): // XBGR8888: R, G, B, X in memory
    case fourcc('A', 'B', '2', '4'):
        return QImage::Format_RGBX8888;
    case fourcc('X', 'R', '3', '0'): // XRGB2101010, as Qt's RGB30
    case fourcc('A', 'R', '3', '0'):
        return QImage::Format_RGB30;
    case fourcc('X', 'B', '3', '0'):
    case fourcc('A', 'B', '3', '0'):
        return QImage::Format_BGR30;
    default:
        return QImage::Format_Invalid;
    }
}

// Format_RGB32 promises 0xff in the top byte; XRGB8888 leaves it undefined
// and a compositor's ARGB8888 may carry the alpha of a translucent surface.
void makeOpaque(QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
}

// Runs the caller's cleanup when it goes, unless the picture took it over.
class Cleanup {
public:
    Cleanup(QImageCleanupFunction function, void* info) : m_function(function), m_info(info) {}
    ~Cleanup() {
        if (m_function) {
            m_function(m_info);
        }
    }
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;
    void handOver() { m_function = nullptr; }

private:
    QImageCleanupFunction m_function;
    void* m_info;
};

} // namespace

bool isReadableShmFormat(std::uint32_t format) {
    return qtFormat(format) != QImage::Format_Invalid;
}

QImage pictureFromShmFrame(uchar* pixels, const ShmFrameLayout& layout,
                           QImageCleanupFunction cleanup, void* info) {
    Cleanup owner(cleanup, info);
    const QImage::Format format = qtFormat(layout.format);
    if (format == QImage::Format_Invalid || !pixels || layout.width <= 0 || layout.height <= 0 ||
        layout.stride < layout.width * 4) {
        return {};
    }
    QImage picture;
    if (format == QImage::Format_RGB32) {
        // The picture takes the memory over, and with it the cleanup.
        owner.handOver();
        picture = QImage(pixels, layout.width, layout.height, layout.stride, format, cleanup, info);
    } else {
        picture = QImage(pixels, layout.width, layout.height, layout.stride, format)
                      .convertToFormat(QImage::Format_RGB32);
    }
    makeOpaque(picture);
    if (layout.yInverted) {
        picture.mirror(false, true);
    }
    return picture;
}

} // namespace platform::wayland
