#pragma once

namespace platform {

// True under a window system that draws nothing (offscreen, minimal), where
// "full screen" means nothing and windows keep the size they are given.
bool windowSystemIsVirtual();

// True when the program runs on X11 with a live connection.
bool runningOnX11();

} // namespace platform
