#pragma once

#include <functional>

class QWidget;

namespace platform {

// Answers whether a top-level window is in view: shown, not minimised and
// on screen. Where the session reports a minimise (X11) the answer comes at
// once. A Wayland compositor never tells the window it was minimised, so a
// shown window without the focus is asked by a frame: the compositor
// answers frames only for windows it shows. The answer then comes once that
// frame is answered or Qt gives it up (after a tenth of a second), and at
// the latest after a second.
void askWindowInView(QWidget& window, std::function<void(bool inView)> answer);

} // namespace platform
