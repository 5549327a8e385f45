#include "app/ModConfig.h"

#include "app/OverlayStack.h"
#include "capture/FrmSend.h"

namespace app {

void ShowCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays) {
    if (!settings.CaptureEnabled) {
        return;
    }
    // Nobody keeps the overlay: it deletes itself when it closes.
    auto* overlay = new capture::FrmSend(services);
    overlays.add(overlay);
    overlay->present();
}

} // namespace app
