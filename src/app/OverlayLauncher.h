#pragma once

namespace platform {
struct PlatformServices;
} // namespace platform

namespace capture {
class CaptureOverlay;
} // namespace capture

namespace app {

class OverlayStack;

// Opens a capture overlay, armed or not: the Home key once the main window
// has checked that capture is armed, or an explicit request such as
// `zelcap --capture`. One overlay for each monitor: while one covers the
// monitor in use, that one comes forward and takes the focus instead, and
// while one is being made, nothing more happens.
// Returns the overlay it opened; nothing when none opened (the screen could
// not be had and the user has been told why, or another overlay serves).
capture::CaptureOverlay* openCaptureOverlay(platform::PlatformServices& services,
                                            OverlayStack& overlays);

} // namespace app
