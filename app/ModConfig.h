#pragma once

namespace platform {
struct PlatformServices;
}

namespace app {

class OverlayStack;

// Program-wide state of the capture shell.
struct CaptureSettings {
    bool CaptureEnabled = false; // the hotkey opens an overlay
    int HotkeyId = 181;
};

// Opens a new capture overlay when capture is armed; several may be open.
void ShowCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays);

} // namespace app
