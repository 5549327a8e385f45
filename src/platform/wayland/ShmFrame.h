#pragma once

#include <QImage>
#include <cstdint>

namespace platform::wayland {

// How a compositor laid a frame out in shared memory: a wl_shm format code
// (wl_shm.format: DRM fourcc codes, but 0 and 1 for ARGB8888 and XRGB8888),
// the size in pixels, the bytes per row, and whether row 0 is the bottom one.
struct ShmFrameLayout {
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool yInverted = false;

    qsizetype bytes() const { return qsizetype(stride) * height; }
};

// Whether pictureFromShmFrame() reads this wl_shm format.
bool isReadableShmFormat(std::uint32_t format);

// The frame at `pixels` as a Format_RGB32 picture, upright and opaque. The
// two formats compositors offer first, XRGB8888 and ARGB8888, are the
// picture's own memory layout: the picture then uses `pixels` in place and
// calls `cleanup(info)` when its last copy goes. Other formats are read
// into a picture of its own, and `cleanup(info)` runs before this returns.
// A null picture for a format this cannot read or a layout that does not
// fit (cleanup has run then too).
QImage pictureFromShmFrame(uchar* pixels, const ShmFrameLayout& layout,
                           QImageCleanupFunction cleanup, void* info);

} // namespace platform::wayland
