#pragma once

#include "platform/ScreenGrabber.h"

#include <QImage>

namespace platform {
struct PlatformServices;
} // namespace platform

namespace capture {
class CaptureOverlay;
} // namespace capture

namespace app {
class OverlayStack;
} // namespace app

namespace app::scripting {

// The "screen" of an overlay opened over a picture file (`zelcap --edit`):
// the monitor's picture is the file's picture, one pixel of it to one
// device pixel, centred on a dark grey ground, or its top-left part where it
// is larger than the monitor. The overlay then works on it exactly as on a
// frozen screen, with every tool.
class PictureFileGrabber final : public platform::ScreenGrabber {
public:
    explicit PictureFileGrabber(QImage picture) : m_picture(std::move(picture)) {}
    QImage grab(const platform::Monitor& monitor) override;

    // Where the picture lies on a monitor of `monitorPixels` device pixels.
    static QRect placement(QSize picture, QSize monitorPixels);

private:
    QImage m_picture;
};

// Opens an overlay over the picture on the monitor under the pointer.
// Pinned windows made from it belong to the program, not to the overlay.
capture::CaptureOverlay* openEditOverlay(platform::PlatformServices& services,
                                         OverlayStack& overlays, const QImage& picture);

} // namespace app::scripting
