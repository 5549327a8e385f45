#include "app/scripting/PictureEditing.h"

#include "app/OverlayLauncher.h"
#include "app/pins/PinnedWindow.h"
#include "capture/CaptureOverlay.h"
#include "platform/PlatformServices.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace app::scripting {

namespace {
// Darker than most pictures' edges, so where the picture ends shows.
constexpr QRgb kGround = qRgb(0x40, 0x40, 0x40);

// The services of an overlay over a picture: the program's, with the
// picture in place of the screen and no window stack (the desktop's windows
// are not in the picture, so a click picks none). The overlay keeps a
// reference to them, so they live as long as it does.
class EditServices final : public QObject {
public:
    EditServices(platform::PlatformServices& program, const QImage& picture)
        : m_grabber(picture), m_services{m_grabber,       program.clipboard,   program.messages,
                                         program.pointer, program.fileDialogs, program.cursor,
                                         program.monitors} {}
    platform::PlatformServices& services() { return m_services; }

private:
    PictureFileGrabber m_grabber;
    platform::PlatformServices m_services;
};
} // namespace

QRect PictureFileGrabber::placement(QSize picture, QSize monitorPixels) {
    const int x = std::max(0, (monitorPixels.width() - picture.width()) / 2);
    const int y = std::max(0, (monitorPixels.height() - picture.height()) / 2);
    return {QPoint(x, y), picture};
}

QImage PictureFileGrabber::grab(const platform::Monitor& monitor) {
    const QSize pixels = monitor.deviceGeometry().size();
    QImage canvas(pixels, QImage::Format_RGB32);
    canvas.fill(kGround);
    QPainter painter(&canvas);
    QImage picture = m_picture;
    picture.setDevicePixelRatio(1.0);
    painter.drawImage(placement(picture.size(), pixels).topLeft(), picture);
    painter.end();
    canvas.setDevicePixelRatio(monitor.devicePixelRatio);
    return canvas;
}

capture::CaptureOverlay* openEditOverlay(platform::PlatformServices& services,
                                         OverlayStack& overlays, const QImage& picture) {
    auto own = std::make_unique<EditServices>(services, picture);
    capture::CaptureOverlay* overlay = openCaptureOverlay(own->services(), overlays);
    if (!overlay) {
        return nullptr;
    }
    // A child goes after the overlay's own members, which use it to the end.
    own.release()->setParent(overlay);
    // A pinned window outlives the overlay: it gets the program's services.
    overlay->context().openPinnedWindow = [&services, overlay](const QImage& region) {
        const bool several = services.monitors.monitors().size() > 1;
        pins::openPinnedWindow(services, region, several ? overlay->monitor().geometry : QRect());
    };
    return overlay;
}

} // namespace app::scripting
