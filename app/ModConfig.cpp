#include "app/ModConfig.h"

#include "capture/FrmSend.h"

namespace app {

void ShowCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services) {
    if (!settings.CaptureEnabled) {
        return;
    }
    // Nobody keeps the overlay: it deletes itself when it closes.
    auto* overlay = new capture::FrmSend(services);
    overlay->present();
}

} // namespace app
